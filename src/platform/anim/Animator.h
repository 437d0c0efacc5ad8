#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Button.h"

// One look of an animated object. A state is entered when its trigger is set (the trigger
// is consumed) or when its bool parameter comes to hold `boolValue` (once per change);
// a timed state moves on to `next` after `seconds`. Entering a state runs its bindings.
struct AnimatorState {
    std::string name;
    std::string trigger;
    std::string whenBool;
    bool boolValue = true;
    std::string motion = "none";  // none, idle, bob, tumble, swallow, attack, spin, pulse, hide
    float speed = 1.0f;           // cycles per second of looping motions
    float amount = 1.0f;          // strength of the motion
    float seconds = 0.0f;         // 0: stay until another state is entered
    std::string next;
    std::vector<Button::Binding> onEnter;
};

// Bool and trigger parameters driving simple states of an object's look. A motion moves the
// object's own local transform around the pose it had when the motion began, and that pose
// comes back when a "none" state is entered or the object is deactivated; so put motions that
// run for long on a visual child that game code does not move. Every activation starts
// again at the first state. A state's motion is read when the state is entered.
class Animator : public Component {
public:
    std::vector<AnimatorState> states;  // the first is where it starts

    void OnLoad() override;
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;

    void SetBool(std::string_view parameter, bool value);
    [[nodiscard]] bool GetBool(std::string_view parameter) const;
    void SetTrigger(std::string_view parameter);
    // A trigger stays set until a state consumes it.
    [[nodiscard]] bool ConsumeTrigger(std::string_view parameter);
    [[nodiscard]] bool IsTriggerSet(std::string_view parameter) const;

    // The state being shown ("" when there are no states).
    [[nodiscard]] const std::string& CurrentState() const;
    void Play(std::string_view stateName);

private:
    enum class Motion { None, Idle, Bob, Tumble, Swallow, Attack, Spin, Pulse, Hide, Rest };
    struct Parameter {
        std::string name;
        bool value = false;
        bool isTrigger = false;
    };
    Parameter& Find(std::string_view parameter, bool isTrigger);
    [[nodiscard]] const Parameter* Peek(std::string_view parameter) const;
    [[nodiscard]] static Motion MotionNamed(std::string_view name);
    [[nodiscard]] int ChosenState();
    [[nodiscard]] int TimedNext() const;
    void Enter(int index);
    void Pose();
    [[nodiscard]] bool PoseSettled(float t) const;
    void RestorePose();

    std::vector<Parameter> parameters;
    std::vector<char> boolHeld;  // per state: its bool condition held at the last look
    int current = -1;
    Motion motion = Motion::None;  // the current state's, read when it is entered
    double enteredAt = 0.0;
    glm::vec3 restPosition{0.0f};
    glm::vec3 restEuler{0.0f};
    glm::vec3 restScale{1.0f};
    bool posing = false;
    // Until a parameter changes, the states' conditions read as they did: no look needed.
    bool parametersChanged = true;
    bool poseSettled = false;        // a finished one-shot motion holds its last pose
    std::uint64_t posedVersion = 0;  // the object's transform version after the last pose
};
