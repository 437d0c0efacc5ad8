#include "platform/anim/Animator.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace {
constexpr float TwoPi = 2.0f * glm::pi<float>();

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}
}  // namespace

void Animator::OnCreate() {
    parameters.reserve(8);
}

void Animator::OnEnable() {
    current = -1;
    boolHeld.assign(states.size(), 0);
    if (!states.empty())
        Enter(0);
}

void Animator::OnDisable() {
    RestorePose();
}

void Animator::OnFrame() {
    if (states.empty())
        return;
    // Triggers win over bools; the first matching state in the list is taken.
    int next = -1;
    for (int i = 0; i < static_cast<int>(states.size()) && next < 0; ++i) {
        const AnimatorState& s = states[static_cast<std::size_t>(i)];
        if (!s.trigger.empty() && IsTriggerSet(s.trigger)) {
            (void)ConsumeTrigger(s.trigger);
            next = i;
        }
    }
    // A bool state is entered when its parameter takes the value, once per change.
    boolHeld.resize(states.size(), 0);
    for (int i = 0; i < static_cast<int>(states.size()); ++i) {
        const AnimatorState& s = states[static_cast<std::size_t>(i)];
        if (s.whenBool.empty())
            continue;
        const Parameter* p = Peek(s.whenBool);
        const bool holds = (p != nullptr && p->value) == s.boolValue;
        const bool became = holds && boolHeld[static_cast<std::size_t>(i)] == 0;
        boolHeld[static_cast<std::size_t>(i)] = holds ? 1 : 0;
        if (became && next < 0 && i != current)
            next = i;
    }
    if (next < 0 && current >= 0) {
        const AnimatorState& s = states[static_cast<std::size_t>(current)];
        if (s.seconds > 0.0f && !s.next.empty() &&
            Time::Now() - enteredAt >= static_cast<double>(s.seconds)) {
            for (int i = 0; i < static_cast<int>(states.size()); ++i) {
                if (states[static_cast<std::size_t>(i)].name == s.next)
                    next = i;
            }
        }
    }
    if (next >= 0)
        Enter(next);
    Pose();
}

void Animator::SetBool(std::string_view parameter, bool value) {
    Find(parameter, false).value = value;
}

bool Animator::GetBool(std::string_view parameter) const {
    const Parameter* p = Peek(parameter);
    return p != nullptr && !p->isTrigger && p->value;
}

void Animator::SetTrigger(std::string_view parameter) {
    Find(parameter, true).value = true;
}

bool Animator::ConsumeTrigger(std::string_view parameter) {
    for (Parameter& p : parameters) {
        if (p.name == parameter && p.isTrigger && p.value) {
            p.value = false;
            return true;
        }
    }
    return false;
}

bool Animator::IsTriggerSet(std::string_view parameter) const {
    const Parameter* p = Peek(parameter);
    return p != nullptr && p->isTrigger && p->value;
}

const std::string& Animator::CurrentState() const {
    static const std::string none;
    return current >= 0 ? states[static_cast<std::size_t>(current)].name : none;
}

void Animator::Play(std::string_view stateName) {
    for (int i = 0; i < static_cast<int>(states.size()); ++i) {
        if (states[static_cast<std::size_t>(i)].name == stateName) {
            Enter(i);
            return;
        }
    }
}

Animator::Parameter& Animator::Find(std::string_view parameter, bool isTrigger) {
    for (Parameter& p : parameters) {
        if (p.name == parameter) {
            p.isTrigger = isTrigger;
            return p;
        }
    }
    parameters.push_back({std::string(parameter), false, isTrigger});
    return parameters.back();
}

const Animator::Parameter* Animator::Peek(std::string_view parameter) const {
    for (const Parameter& p : parameters) {
        if (p.name == parameter)
            return &p;
    }
    return nullptr;
}

void Animator::Enter(int index) {
    current = index;
    enteredAt = Time::Now();
    const bool moves = states[static_cast<std::size_t>(index)].motion != "none";
    if (moves && !posing) {
        restPosition = Object().LocalPosition();
        restEuler = Object().LocalEulerAngles();
        restScale = Object().LocalScale();
        posing = true;
    } else if (!moves) {
        RestorePose();
    }
    // Copy first: a binding may change this animator's states.
    for (std::size_t i = 0; i < states[static_cast<std::size_t>(index)].onEnter.size(); ++i) {
        const Button::Binding& binding = states[static_cast<std::size_t>(index)].onEnter[i];
        if (binding.invoke)
            binding.invoke();
    }
}

void Animator::RestorePose() {
    if (!posing)
        return;
    posing = false;
    SceneObject& object = Object();
    object.SetLocalPosition(restPosition);
    object.SetLocalEulerAngles(restEuler);
    object.SetLocalScale(restScale);
}

void Animator::Pose() {
    if (current < 0 || !posing)
        return;
    const AnimatorState& s = states[static_cast<std::size_t>(current)];
    const float t = static_cast<float>(Time::Now() - enteredAt);
    const float phase = t * s.speed * TwoPi;
    const float a = s.amount;
    glm::vec3 offset(0.0f);
    glm::vec3 euler(0.0f);
    glm::vec3 scale(1.0f);
    if (s.motion == "idle") {
        offset.y = 0.04f * a * std::sin(phase * 0.5f);
        scale = glm::vec3(1.0f, 1.0f + 0.02f * a * std::sin(phase * 0.5f), 1.0f);
    } else if (s.motion == "bob") {
        offset.y = 0.12f * a * std::abs(std::sin(phase));
        euler.z = 6.0f * a * std::sin(phase);
        euler.x = 8.0f * a;
    } else if (s.motion == "tumble") {
        const float k = Clamp01(t / 0.6f);
        euler.x = -90.0f * a * (1.0f - (1.0f - k) * (1.0f - k));
        euler.z = 20.0f * a * std::sin(k * glm::pi<float>());
        offset.y = -0.5f * a * k + 0.4f * a * std::sin(k * glm::pi<float>());
    } else if (s.motion == "swallow") {
        const float duration = s.seconds > 0.0f ? s.seconds : 1.0f;
        const float k = Clamp01(t / duration);
        const float grow =
            k < 0.4f ? 1.0f + 0.6f * a * (k / 0.4f) : (1.0f + 0.6f * a) * (1.0f - (k - 0.4f) / 0.6f);
        scale = glm::vec3(std::max(0.0f, grow));
        euler.z = 360.0f * k;
    } else if (s.motion == "attack") {
        const float k = Clamp01(t * s.speed);
        offset.z = 0.6f * a * std::sin(k * glm::pi<float>());
        euler.z = 10.0f * a * std::sin(phase * 4.0f) * (1.0f - k);
        scale = glm::vec3(1.0f + 0.15f * a * std::sin(k * glm::pi<float>()));
    } else if (s.motion == "spin") {
        euler.z = 360.0f * s.speed * t;
    } else if (s.motion == "pulse") {
        scale = glm::vec3(1.0f + 0.12f * a * (0.5f + 0.5f * std::sin(phase)));
    } else if (s.motion == "hide") {
        scale = glm::vec3(0.0f);
    }
    SceneObject& object = Object();
    object.SetLocalPosition(restPosition + offset);
    object.SetLocalEulerAngles(restEuler + euler);
    object.SetLocalScale(restScale * scale);
}
