#include "solver/SolveRun.h"

#include <algorithm>
#include <cmath>

#include "app/GameSession.h"
#include "platform/core/App.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "player/Detector.h"
#include "player/RotateAxisZ.h"

namespace {

constexpr double FrameSeconds = 1.0 / SolveRun::Fps;
constexpr double RadiansToDegrees = 57.29577951308232;

}  // namespace

Side Other(Side side) {
    return side == Side::Left ? Side::Right : Side::Left;
}

SolveRun::SolveRun(const RunOptions& options) : session(std::make_unique<GameSession>(options)) {}

SolveRun::~SolveRun() = default;

Status SolveRun::Start() {
    App::SetPlaying(true);
    return session->Start();
}

void SolveRun::PlayToFirstDecision() {
    while (Now() + FrameSeconds < FirstDecisionSeconds)
        Advance();
}

void SolveRun::Decide(Side side) {
    if (side != Held() && side != Side::None) {
        presses.push_back(Press{PressTime(), side});
        session->GetEngine().Input().KeyPressed(side == Side::Left ? Key::A : Key::D);
    }
    for (int i = 0; i < DecisionFrames && !Over(); ++i)
        Advance();
}

void SolveRun::CountAsTakenBefore(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    takenBefore = std::move(names);
}

bool SolveRun::TakenBefore(std::string_view name) const {
    return std::binary_search(takenBefore.begin(), takenBefore.end(), name);
}

std::vector<std::string> SolveRun::HeartsTaken() const {
    std::vector<std::string> names;
    for (const RunEvent& event : EventLog::All()) {
        if (event.kind == "heart")
            names.push_back(event.detail);
    }
    return names;
}

void SolveRun::Advance() {
    session->GetEngine().Frame(FrameSeconds);
    ++frames;
}

RunTally SolveRun::Tally() const {
    RunTally tally;
    tally.dead = EventLog::Count("death") > 0;
    tally.hearts = EventLog::Count("heart");
    for (const RunEvent& event : EventLog::All()) {
        if (event.kind == "heart" && !TakenBefore(event.detail))
            ++tally.freshHearts;
    }
    tally.blackHeart = EventLog::Count("black_heart") > 0;
    tally.tookTrial = EventLog::Count("timetrial") > 0;
    for (const RunEvent& event : EventLog::All()) {
        if (event.kind == "finish") {
            tally.finished = true;
            tally.finishTime = event.time;
            break;
        }
    }
    return tally;
}

bool SolveRun::Over() const {
    return EventLog::Count("death") > 0 || EventLog::Count("finish") > 0;
}

Side SolveRun::Held() const {
    if (Detector::izquierdaBool)
        return Side::Left;
    if (Detector::derechaBool)
        return Side::Right;
    return Side::None;
}

double SolveRun::Now() const {
    return session->GetEngine().Now();
}

float SolveRun::Angle() const {
    Scene& scene = session->GetEngine().ActiveScene();
    const SceneObject* character = scene.FindWithTag("Player");
    const SceneObject* axis = scene.Find("Axis");
    if (character == nullptr)
        return 0.0f;
    const glm::vec3 center = axis != nullptr ? axis->Position() : glm::vec3(0.0f);
    const glm::vec3 at = character->Position() - center;
    return static_cast<float>(std::atan2(at.y, at.x) * RadiansToDegrees);
}

float SolveRun::Depth() const {
    const SceneObject* character = session->GetEngine().ActiveScene().FindWithTag("Player");
    return character != nullptr ? character->Position().z : 0.0f;
}

float SolveRun::LateralSpeed() const {
    const SceneObject* rig = session->GetEngine().ActiveScene().Find("Player");
    const RotateAxisZ* turn = rig != nullptr ? rig->GetComponent<RotateAxisZ>() : nullptr;
    return turn != nullptr ? turn->speed : 0.0f;
}

bool SolveRun::OnUpperHalf() const {
    const float angle = Angle();
    return angle > 0.0f && angle < 180.0f;
}

Engine& SolveRun::GetEngine() {
    return session->GetEngine();
}

double SolveRun::PressTime() const {
    const double due = Now() + FrameSeconds - 0.5 * FrameSeconds;
    return std::floor(due * 10000.0) / 10000.0;
}
