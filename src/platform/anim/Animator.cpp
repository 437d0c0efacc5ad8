/*
 * Drives an object's local transform through a list of states. The setters only record parameter
 * values and flag a change; OnFrame then picks at most one next state, parameters before the
 * timer, enters it and poses the object from the time since entry. Poses are offsets from a rest
 * transform stored when motion begins, and that transform is put back on entering a "none" motion
 * or on disabling. Each enable restarts at the first state, while parameter values survive from
 * before.
 */
#include "platform/anim/Animator.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace {
constexpr float TwoPi = 2.0f * glm::pi<float>();
constexpr std::size_t ParameterRoom = 8;

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// A swallow spans the whole timed state. An untimed state gets one second, which also keeps the
// callers from dividing by zero.
float SwallowSeconds(const AnimatorState& s) {
    return s.seconds > 0.0f ? s.seconds : 1.0f;
}
}  // namespace

// Room made before the first activation, which can come in the middle of play (a mark shown,
// a hazard woken) and must not allocate then.
void Animator::OnLoad() {
    parameters.reserve(ParameterRoom);
    boolHeld.reserve(states.size());
}

// An animator made in code may never have been loaded.
void Animator::OnCreate() {
    OnLoad();
}

void Animator::OnEnable() {
    current = -1;
    boolHeld.assign(states.size(), 0);
    parametersChanged = true;  // a bool that holds counts as a change after each activation
    // The first state's bindings run here, during activation. A bool that already holds can
    // replace the state on the first OnFrame.
    if (!states.empty())
        Enter(0);
}

void Animator::OnDisable() {
    RestorePose();
}

void Animator::OnFrame() {
    if (states.empty())
        return;
    int next = -1;
    // The size test forces a look when the list of states has changed length, even if no parameter
    // moved.
    if (parametersChanged || boolHeld.size() != states.size())
        next = ChosenState();
    // The timer counts only when no parameter chose a state, so a trigger set on the frame the
    // time runs out wins.
    if (next < 0 && current >= 0)
        next = TimedNext();
    if (next >= 0)
        Enter(next);
    Pose();
}

int Animator::ChosenState() {
    // Cleared first: a consumed trigger or a binding's new value asks for the next look.
    parametersChanged = false;
    // Triggers win over bools; the first matching state in the list is taken.
    int next = -1;
    // Stops at the first match and leaves other triggers set. Consuming one flags a change again,
    // so the next frame looks once more: of two triggers set together, the state earlier in the
    // list is entered now and the other one a frame later.
    for (int i = 0; i < static_cast<int>(states.size()) && next < 0; ++i) {
        const AnimatorState& s = states[static_cast<std::size_t>(i)];
        if (!s.trigger.empty() && IsTriggerSet(s.trigger)) {
            (void)ConsumeTrigger(s.trigger);
            next = i;
        }
    }
    // A bool state is entered when its parameter takes the value, once per change.
    boolHeld.resize(states.size(), 0);
    // Runs to the end even when a trigger has won, to keep boolHeld current for each state. A bool
    // that came to hold on such a frame is marked as held, so its state is not entered until the
    // condition lapses and holds again.
    for (int i = 0; i < static_cast<int>(states.size()); ++i) {
        const AnimatorState& s = states[static_cast<std::size_t>(i)];
        if (s.whenBool.empty())
            continue;
        const Parameter* p = Peek(s.whenBool);
        // A parameter that was never set reads as false, so a state waiting for false holds from
        // the start.
        const bool holds = (p != nullptr && p->value) == s.boolValue;
        const bool became = holds && boolHeld[static_cast<std::size_t>(i)] == 0;
        boolHeld[static_cast<std::size_t>(i)] = holds ? 1 : 0;
        if (became && next < 0 && i != current)
            next = i;
    }
    return next;
}

int Animator::TimedNext() const {
    const AnimatorState& s = states[static_cast<std::size_t>(current)];
    if (s.seconds <= 0.0f || s.next.empty() || Time::Now() - enteredAt < static_cast<double>(s.seconds))
        return -1;
    int next = -1;
    // There is no early exit: of several states with the same name the last is taken, while Play
    // takes the first. An unknown name gives -1 and the current state stays.
    for (int i = 0; i < static_cast<int>(states.size()); ++i) {
        if (states[static_cast<std::size_t>(i)].name == s.next)
            next = i;
    }
    return next;
}

void Animator::SetBool(std::string_view parameter, bool value) {
    Parameter& p = Find(parameter, false);
    parametersChanged = parametersChanged || p.value != value;
    p.value = value;
}

bool Animator::GetBool(std::string_view parameter) const {
    const Parameter* p = Peek(parameter);
    return p != nullptr && !p->isTrigger && p->value;
}

// Triggers do not count up: setting one twice before it is consumed enters its state once.
void Animator::SetTrigger(std::string_view parameter) {
    Parameter& p = Find(parameter, true);
    parametersChanged = parametersChanged || !p.value;
    p.value = true;
}

bool Animator::ConsumeTrigger(std::string_view parameter) {
    for (Parameter& p : parameters) {
        if (p.name == parameter && p.isTrigger && p.value) {
            p.value = false;
            parametersChanged = true;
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

// Enters at once instead of waiting for OnFrame, and restarts the state if it is already current.
// The pose follows on the next frame; an unknown name changes nothing.
void Animator::Play(std::string_view stateName) {
    for (int i = 0; i < static_cast<int>(states.size()); ++i) {
        if (states[static_cast<std::size_t>(i)].name == stateName) {
            Enter(i);
            return;
        }
    }
}

// Adds the parameter when the name is new. A name has one kind at a time, decided by the last
// setter used on it. The reference points into the vector, so it must not be kept past the next
// added parameter.
Animator::Parameter& Animator::Find(std::string_view parameter, bool isTrigger) {
    for (Parameter& p : parameters) {
        if (p.name == parameter) {
            parametersChanged = parametersChanged || p.isTrigger != isTrigger;
            p.isTrigger = isTrigger;
            return p;
        }
    }
    parametersChanged = true;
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

Animator::Motion Animator::MotionNamed(std::string_view name) {
    struct Named {
        std::string_view name;
        Motion motion;
    };
    static constexpr Named Motions[] = {
        {"none", Motion::None},     {"idle", Motion::Idle},       {"bob", Motion::Bob},
        {"tumble", Motion::Tumble}, {"swallow", Motion::Swallow}, {"attack", Motion::Attack},
        {"spin", Motion::Spin},     {"pulse", Motion::Pulse},     {"hide", Motion::Hide},
    };
    for (const Named& n : Motions) {
        if (n.name == name)
            return n.motion;
    }
    return Motion::Rest;  // an unknown motion holds the pose it began with
}

void Animator::Enter(int index) {
    current = index;
    enteredAt = Time::Now();
    motion = MotionNamed(states[static_cast<std::size_t>(index)].motion);
    poseSettled = false;
    const bool moves = motion != Motion::None;
    // The rest pose is stored only when no motion is running. Between two moving states the object
    // still carries an offset, and storing that as rest would make it drift a little further with
    // each change.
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

// Does nothing unless a motion has taken the transform over, so moves made by game code during a
// "none" state are kept.
void Animator::RestorePose() {
    if (!posing)
        return;
    posing = false;
    poseSettled = false;
    SceneObject& object = Object();
    object.SetLocalPosition(restPosition);
    object.SetLocalEulerAngles(restEuler);
    object.SetLocalScale(restScale);
}

void Animator::Pose() {
    if (current < 0 || !posing)
        return;
    SceneObject& object = Object();
    // A settled pose is written again only if the transform version shows that something else has
    // moved the object since.
    if (poseSettled && object.TransformVersion() == posedVersion)
        return;
    const AnimatorState& s = states[static_cast<std::size_t>(current)];
    const float t = static_cast<float>(Time::Now() - enteredAt);
    // One sine cycle lasts 1 / speed seconds: at speed 2, a quarter second gives a phase of pi,
    // half a cycle.
    const float phase = t * s.speed * TwoPi;
    const float a = s.amount;
    glm::vec3 offset(0.0f);
    glm::vec3 euler(0.0f);
    glm::vec3 scale(1.0f);
    switch (motion) {
        case Motion::Idle:
            offset.y = 0.04f * a * std::sin(phase * 0.5f);
            scale = glm::vec3(1.0f, 1.0f + 0.02f * a * std::sin(phase * 0.5f), 1.0f);
            break;
        case Motion::Bob:
            // The absolute value turns one sine cycle into two hops, both on the same side of the
            // rest height.
            offset.y = 0.12f * a * std::abs(std::sin(phase));
            euler.z = 6.0f * a * std::sin(phase);
            euler.x = 8.0f * a;
            break;
        case Motion::Tumble: {
            // The fall lasts 0.6 seconds and slows towards its end. At 0.3 seconds k is 0.5, so
            // with amount 1 the tilt is already -67.5 of its -90 degrees, and the object is 0.15
            // above rest before it sinks to 0.5 below.
            const float k = Clamp01(t / 0.6f);
            euler.x = -90.0f * a * (1.0f - (1.0f - k) * (1.0f - k));
            euler.z = 20.0f * a * std::sin(k * glm::pi<float>());
            offset.y = -0.5f * a * k + 0.4f * a * std::sin(k * glm::pi<float>());
            break;
        }
        case Motion::Swallow: {
            const float k = Clamp01(t / SwallowSeconds(s));
            // Swells for the first 40 percent, then shrinks to nothing. With amount 1 the scale is
            // 1.6 at k = 0.4, 0.8 at k = 0.7 and 0 at k = 1.
            const float grow =
                k < 0.4f ? 1.0f + 0.6f * a * (k / 0.4f) : (1.0f + 0.6f * a) * (1.0f - (k - 0.4f) / 0.6f);
            scale = glm::vec3(std::max(0.0f, grow));
            euler.z = 360.0f * k;
            break;
        }
        case Motion::Attack: {
            // One lunge out and back takes 1 / speed seconds; the roll makes four cycles in that
            // time and fades as k nears 1.
            const float k = Clamp01(t * s.speed);
            offset.z = 0.6f * a * std::sin(k * glm::pi<float>());
            euler.z = 10.0f * a * std::sin(phase * 4.0f) * (1.0f - k);
            scale = glm::vec3(1.0f + 0.15f * a * std::sin(k * glm::pi<float>()));
            break;
        }
        case Motion::Spin:
            euler.z = 360.0f * s.speed * t;
            break;
        case Motion::Pulse:
            // The sine is shifted into 0..1, so with amount 1 the scale runs between 1 and 1.12
            // and does not dip below rest.
            scale = glm::vec3(1.0f + 0.12f * a * (0.5f + 0.5f * std::sin(phase)));
            break;
        case Motion::Hide:
            scale = glm::vec3(0.0f);
            break;
        case Motion::None:
        case Motion::Rest:
            break;
    }
    object.SetLocalTransform(restPosition + offset, restEuler + euler, restScale * scale);
    poseSettled = PoseSettled(t);
    // Read after the write above, so that this pose's own change is not taken for a move by
    // someone else.
    posedVersion = object.TransformVersion();
}

// Where the pose no longer depends on time. The attack is left out: its fading shake
// multiplies to a zero whose sign still follows the time.
bool Animator::PoseSettled(float t) const {
    const AnimatorState& s = states[static_cast<std::size_t>(current)];
    switch (motion) {
        case Motion::Tumble:
            // The same quotient as in Pose, so this turns true just when k reaches its clamp at 1
            // and that last pose has been written.
            return t / 0.6f >= 1.0f;
        case Motion::Swallow:
            return t / SwallowSeconds(s) >= 1.0f;
        case Motion::Hide:
        case Motion::Rest:
            return true;
        default:
            return false;
    }
}
