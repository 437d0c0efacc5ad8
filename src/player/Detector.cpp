#include "player/Detector.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "player/MoveAhead.h"
#include "player/RotateAxisZ.h"

void Detector::OnFirstFrame() {
    screenCenterX = static_cast<float>(Input::DisplayWidth()) * 0.5f;
    SceneObject* rig = SceneObject::Find("Player");
    dSpeed = rig != nullptr ? rig->GetComponent<RotateAxisZ>() : nullptr;
    mSpeed = rig != nullptr ? rig->GetComponent<MoveAhead>() : nullptr;
    if (dSpeed == nullptr || mSpeed == nullptr) {
        Log::Error("player", Object().Path(),
                   "#Detector: no object named Player with MoveAhead and RotateAxisZ");
    }
    isRunning = true;
}

void Detector::OnFrame() {
    if (!isRunning) {
        izquierda = false;
        derecha = false;
        return;
    }
    TouchRule();
    KeyRule();
    izquierdaBool = izquierda;
    derechaBool = derecha;
}

void Detector::StopThis() {
    isRunning = false;
    izquierdaBool = false;
    derechaBool = false;
}

void Detector::RestartThis() {
    isRunning = true;
}

void Detector::TouchRule() {
    if (Input::TouchCount() == 0)
        return;
    const Touch touch = Input::GetTouch(0);
    if (touch.phase != TouchPhase::Began)
        return;
    // A touch on a control (the pause button) presses it and never steers.
    if (Engine::Current().Ui().TookTouch(touch.id))
        return;
    const float x = touch.position.x;
    // On a display 1000 wide the centre is 500: a touch at 700 latches derecha, one at 300
    // izquierda, and one at exactly 500 changes nothing.
    if (x > screenCenterX) {
        // A repeated touch on the latched side must not reach ReverseLateral, which would flip the
        // drift away from that side.
        if (derecha)
            return;
        ReverseLateral();
        derecha = true;
        izquierda = false;
    } else if (x < screenCenterX) {
        if (izquierda)
            return;
        ReverseLateral();
        izquierda = true;
        derecha = false;
    }
}

void Detector::KeyRule() {
    if (Input::KeyDown(Key::D)) {
        if (derecha)
            return;
        ReverseLateral();
        // A reductor of 1 leaves the forward speed alone and 2 halves it, though MoveAhead::MoveAh
        // lifts the result back to at least the base speed.
        if (mSpeed != nullptr)
            mSpeed->speed = mSpeed->speed / reductor;
        derecha = true;
        izquierda = false;
    } else if (Input::KeyDown(Key::A) && !izquierda) {
        ReverseLateral();
        if (mSpeed != nullptr)
            mSpeed->speed = mSpeed->speed / reductor;
        izquierda = true;
        derecha = false;
    }
}

void Detector::ReverseLateral() {
    // A drift of 90 becomes -30, and a further change of side turns that into 10.
    if (dSpeed != nullptr)
        dSpeed->speed = dSpeed->speed / -3.0f;
}
