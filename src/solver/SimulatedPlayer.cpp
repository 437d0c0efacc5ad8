#include "solver/SimulatedPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <vector>

#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace {

constexpr PlayerProfile Profiles[] = {
    {"weak", 0.35, 0.060},
    {"novice", 0.25, 0.030},
    {"expert", 0.15, 0.015},
};

constexpr double FrameSeconds = 1.0 / SolveRun::Fps;
constexpr double Pi = 3.141592653589793;
constexpr double Lost = -1000.0;

// A uniform number in (0, 1) from the engine's generator.
double Uniform() {
    constexpr int Steps = 1 << 30;
    return (Random::Below(Steps) + 0.5) / Steps;
}

}  // namespace

const PlayerProfile* FindProfile(std::string_view name) {
    for (const PlayerProfile& profile : Profiles) {
        if (name == profile.name)
            return &profile;
    }
    return nullptr;
}

std::string ProfileNames() {
    std::string names;
    for (const PlayerProfile& profile : Profiles)
        names += (names.empty() ? "" : "|") + std::string(profile.name);
    return names;
}

std::string PlayerOutcome::Line() const {
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, "%d %d %.4f %.3f %d %d ", finished ? 1 : 0, died ? 1 : 0, seconds,
                  depth, tookTrial ? 1 : 0, presses);
    return numbers + (cause.empty() ? std::string("-") : cause);
}

std::optional<PlayerOutcome> PlayerOutcome::FromLine(std::string_view line) {
    std::istringstream in{std::string(line)};
    PlayerOutcome outcome;
    int finished = 0;
    int died = 0;
    int trial = 0;
    if (!(in >> finished >> died >> outcome.seconds >> outcome.depth >> trial >> outcome.presses))
        return std::nullopt;
    std::string cause;
    in >> std::ws;
    std::getline(in, cause);
    if (cause.empty())
        return std::nullopt;
    outcome.finished = finished != 0;
    outcome.died = died != 0;
    outcome.tookTrial = trial != 0;
    outcome.cause = cause == "-" ? std::string() : cause;
    return outcome;
}

SimulatedPlayer::SimulatedPlayer(SolveRun& r, const PlayerProfile& p, std::uint64_t seed)
    : run(r), profile(p), sight(r) {
    Random::Seed(seed);
}

PlayerOutcome SimulatedPlayer::Play(double mostSeconds) {
    std::uint64_t frame = 0;
    while (!run.Over() && run.Now() < mostSeconds) {
        if (frame % LookEveryFrames == 0 && run.Now() >= SolveRun::FirstDecisionSeconds)
            Decide();
        // A key pressed now lands at the end of this frame: the frame end nearest the moment meant.
        if (pending && pending->time < run.Now() + 1.5 * FrameSeconds) {
            if (pending->side != run.Held()) {
                run.GetEngine().Input().KeyPressed(pending->side == Side::Left ? Key::A : Key::D);
                ++presses;
            }
            pending.reset();
        }
        run.Advance();
        ++frame;
    }
    const RunTally tally = run.Tally();
    PlayerOutcome outcome;
    outcome.finished = tally.finished && !tally.dead;
    outcome.died = tally.dead;
    outcome.tookTrial = tally.tookTrial;
    outcome.presses = presses;
    outcome.seconds = outcome.finished ? tally.finishTime : run.Now();
    outcome.depth = run.Depth();
    for (const RunEvent& event : EventLog::All()) {
        if (event.kind == "death") {
            outcome.seconds = event.time;
            outcome.cause = event.detail;
            break;
        }
    }
    return outcome;
}

void SimulatedPlayer::Decide() {
    sight.Look();
    // One press at a time: a decision waits until the last one has landed and the hand is free.
    const double now = run.Now();
    const double lands = now + profile.reactionSeconds;
    if (pending || lands < lastPress + MinPressGap)
        return;
    const MotionRules& rules = sight.Rules();
    CharacterState state = sight.Seen();
    double room = PlayerSight::FarAway;
    while (state.time + rules.step <= lands) {
        rules.Step(state);
        room = std::min(room, sight.Clearance(state));
        if (room < 0.0)
            return;  // too late to do anything about it
    }
    const double end = lands + PlanSeconds;
    const double waiting = Explore(state, room, PlanPresses, lands + BranchSeconds, 0, end);
    double bestPress = -std::numeric_limits<double>::infinity();
    Side bestSide = Side::None;
    for (const Side side : {Side::Left, Side::Right}) {
        if (side == state.held)
            continue;
        CharacterState pressed = state;
        MotionRules::Press(pressed, side);
        const double score = Explore(pressed, room, PlanPresses - 1, lands + MinPressGap, 1, end);
        if (score > bestPress) {
            bestPress = score;
            bestSide = side;
        }
    }
    if (bestSide == Side::None || bestPress <= waiting)
        return;
    // Meant for `lands`, the press comes when the hand makes it.
    const double at = std::max(now + FrameSeconds, lands + TimingError());
    pending = Pending{at, bestSide};
    lastPress = lands;
}

double SimulatedPlayer::Score(bool survives, double seconds, double room, int pressesMade) {
    if (!survives)
        return Lost + seconds;
    return std::min(room, RoomWanted) - PressCost * pressesMade;
}

double SimulatedPlayer::Explore(CharacterState state, double room, int pressesLeft, double nextSwitch,
                                int pressesMade, double end) const {
    const MotionRules& rules = sight.Rules();
    const double start = state.time;
    // Holding on first: the moments a switch could come at, with the room up to each.
    struct Branch {
        CharacterState state;
        double room = 0.0;
    };
    std::vector<Branch> branches;
    bool survives = true;
    while (state.time < end) {
        if (pressesLeft > 0 && state.time + 1e-9 >= nextSwitch) {
            branches.push_back(Branch{state, room});
            nextSwitch += BranchSeconds;
        }
        rules.Step(state);
        room = std::min(room, sight.Clearance(state));
        if (room < 0.0) {
            survives = false;
            break;
        }
    }
    double best = Score(survives, state.time - start, room, pressesMade);
    // No plan with more presses can beat a hold with all the room wanted.
    const double mostWithAPress = Score(true, 0.0, RoomWanted, pressesMade + 1);
    for (const Branch& branch : branches) {
        if (best >= mostWithAPress)
            break;
        CharacterState pressed = branch.state;
        MotionRules::Press(pressed, Other(branch.state.held == Side::None ? Side::Left : branch.state.held));
        best = std::max(best, Explore(pressed, branch.room, pressesLeft - 1, branch.state.time + MinPressGap,
                                      pressesMade + 1, end));
        if (branch.state.held == Side::None) {
            CharacterState other = branch.state;
            MotionRules::Press(other, Side::Left);
            best = std::max(best, Explore(other, branch.room, pressesLeft - 1,
                                          branch.state.time + MinPressGap, pressesMade + 1, end));
        }
    }
    return best;
}

double SimulatedPlayer::TimingError() {
    // Box and Muller's normal from two uniforms, clamped: a hand is never off by seconds.
    const double normal = std::sqrt(-2.0 * std::log(Uniform())) * std::cos(2.0 * Pi * Uniform());
    return profile.timingErrorSeconds * std::clamp(normal, -TimingErrorClamp, TimingErrorClamp);
}
