#include "level/SteerCue.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/InterpolatedPose.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/Detector.h"
#include "settings/Settings.h"

namespace {

constexpr float TowardsAxis = 0.6f;  // the cue's distance from the axis, as a share of the runner's

glm::vec4 ColorOf(const SceneObject* cue) {
    const Image* image = cue != nullptr ? cue->GetComponent<Image>() : nullptr;
    return image != nullptr ? image->color : glm::vec4(1.0f);
}

}  // namespace

void SteerCue::OnFirstFrame() {
    startedAt = Engine::Current().Now();
    leftColor = ColorOf(turnLeft);
    rightColor = ColorOf(turnRight);
    wasLeft = Detector::izquierdaBool;
    wasRight = Detector::derechaBool;
    HideBoth();
}

void SteerCue::OnFrame() {
    const bool left = Detector::izquierdaBool;
    const bool right = Detector::derechaBool;
    const bool inTime = forSeconds <= 0.0f || Engine::Current().Now() - startedAt <= forSeconds;
    if (inTime && !Settings::ReducedMotion()) {
        if (left && !wasLeft)
            Start(turnLeft);
        else if (right && !wasRight)
            Start(turnRight);
    }
    wasLeft = left;
    wasRight = right;
    if (current == nullptr)
        return;
    const float shownFor = static_cast<float>(Engine::Current().Now() - cueAt);
    if (shownFor >= showSeconds || Settings::ReducedMotion()) {
        HideBoth();
        return;
    }
    Place(*current, shownFor);
}

void SteerCue::Start(SceneObject* cue) {
    HideBoth();
    if (cue == nullptr)
        return;
    current = cue;
    cueAt = Engine::Current().Now();
    cue->SetActive(true);
    Place(*cue, 0.0f);
}

// Between the runner and the axis as drawn, in the canvas's reference pixels; growing a little
// and fading as it goes.
void SteerCue::Place(SceneObject& cue, float shownFor) {
    const float share = showSeconds > 0.0f ? std::clamp(shownFor / showSeconds, 0.0f, 1.0f) : 1.0f;
    if (Image* image = cue.GetComponent<Image>()) {
        image->color = &cue == turnLeft ? leftColor : rightColor;
        image->color.a *= 1.0f - share * share;
    }
    RectTransform* rect = cue.GetComponent<RectTransform>();
    Camera* camera = Camera::Main();
    const Canvas* canvas = cue.GetComponentInParent<Canvas>();
    if (rect == nullptr || camera == nullptr || canvas == nullptr || runner == nullptr)
        return;
    rect->scale = 0.85f + 0.3f * share;
    const glm::vec3 body = InterpolatedPose::DrawMatrix(*runner)[3];
    glm::vec3 axis(0.0f, 0.0f, body.z);
    if (const SceneObject* rig = runner->Parent()) {
        const glm::vec3 pivot = InterpolatedPose::DrawMatrix(*rig)[3];
        axis = glm::vec3(pivot.x, pivot.y, body.z);
    }
    const glm::vec3 at = axis + (body - axis) * TowardsAxis;
    const int width = Input::DisplayWidth();
    const int height = Input::DisplayHeight();
    if (width <= 0 || height <= 0)
        return;
    // The shape the renderer gives the camera, set here too: before the first frame is drawn
    // the camera has not been told it.
    camera->SetAspect(static_cast<float>(width) / static_cast<float>(height));
    const glm::vec4 clip = camera->ProjectionMatrix() * camera->WorldToViewMatrix() * glm::vec4(at, 1.0f);
    if (clip.w <= 0.0f)
        return;
    const float unit = canvas->ScaleFor(width, height);
    if (unit <= 0.0f)
        return;
    const glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    const glm::vec2 pixels((ndc.x * 0.5f + 0.5f) * static_cast<float>(width),
                           (0.5f - ndc.y * 0.5f) * static_cast<float>(height));
    rect->position = pixels / unit;
}

void SteerCue::HideBoth() {
    current = nullptr;
    for (SceneObject* cue : {turnLeft, turnRight}) {
        if (cue != nullptr && cue->IsActiveSelf())
            cue->SetActive(false);
    }
}
