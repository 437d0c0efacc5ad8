/*
 * Moves the assigned camera while a mouse button is held; the left button wins when both are down,
 * and without a camera nothing happens.
 */
#include "player/Test.h"

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

void Test::OnFrame() {
    if (camara == nullptr)
        return;
    if (Input::MouseHeld(MouseButton::Left)) {
        camara->Object().Translate(glm::vec3(0.0f, 0.0f, velocity), Space::Self);
    } else if (Input::MouseHeld(MouseButton::Right)) {
        camara->Object().Translate(glm::vec3(0.0f, 0.0f, -velocity), Space::Self);
    }
}
