#pragma once

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"

class SceneObject;

// A short cue at the runner each time a side is chosen: the curved arrow of that side, drawn
// between the runner and the level axis, turning the way the runner will go round the tube;
// it fades out over `showSeconds`. Given in the first `forSeconds` of the level (0: all of
// it), and never with reduced motion.
class SteerCue final : public Behaviour {
public:
    SceneObject* turnLeft = nullptr;  // interface images, anchored at the canvas's top left
    SceneObject* turnRight = nullptr;
    SceneObject* runner = nullptr;  // the character; its parent turns about the level axis
    float forSeconds = 0.0f;
    float showSeconds = 0.7f;

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Start(SceneObject* cue);
    void Place(SceneObject& cue, float shownFor);
    void HideBoth();

    double startedAt = 0.0;
    double cueAt = 0.0;
    SceneObject* current = nullptr;
    bool wasLeft = false;
    bool wasRight = false;
    glm::vec4 leftColor{1.0f};
    glm::vec4 rightColor{1.0f};
};
