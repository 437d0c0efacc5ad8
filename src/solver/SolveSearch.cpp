#include "solver/SolveSearch.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "solver/SolveFork.h"

namespace {

constexpr std::uint8_t BanOf(Side side) {
    return side == Side::Left ? 1 : 2;
}
constexpr std::uint8_t BothBanned = 3;

// How far ahead a pick-up is aimed at, and how long the lateral drift is allowed to carry on
// before the side it needs is chosen.
constexpr float TargetWindow = 70.0f;
constexpr float LeadSeconds = 0.35f;
constexpr double ProgressEverySeconds = 10.0;
// The black heart outweighs any number of pink ones.
constexpr int BlackHeartWorth = 1000;

char Letter(Side side) {
    return side == Side::Left ? 'L' : 'R';
}

Side FromLetter(char letter) {
    return letter == 'L' ? Side::Left : Side::Right;
}

float Wrap(float degrees) {
    while (degrees > 180.0f)
        degrees -= 360.0f;
    while (degrees < -180.0f)
        degrees += 360.0f;
    return degrees;
}

std::string Encode(bool finished, const RunTally& tally, std::int64_t runs, const std::vector<Side>& line,
                   const std::vector<Press>& presses) {
    std::ostringstream out;
    out.precision(17);
    out << finished << ' ' << tally.dead << ' ' << tally.hearts << ' ' << tally.freshHearts << ' '
        << tally.blackHeart << ' ' << tally.finishTime << ' ' << runs << '\n';
    for (const Side side : line)
        out << Letter(side);
    out << '\n';
    for (const Press& press : presses)
        out << press.time << ' ' << Letter(press.side) << '\n';
    return out.str();
}

bool Decode(const std::string& text, bool& finished, RunTally& tally, std::int64_t& runs,
            std::vector<Side>& line, std::vector<Press>& presses) {
    std::istringstream in(text);
    if (!(in >> finished >> tally.dead >> tally.hearts >> tally.freshHearts >> tally.blackHeart >>
          tally.finishTime >> runs))
        return false;
    tally.finished = finished;
    std::string letters;
    std::getline(in, letters);
    std::getline(in, letters);
    line.clear();
    for (const char letter : letters)
        line.push_back(FromLetter(letter));
    presses.clear();
    Press press;
    char letter = 0;
    while (in >> press.time >> letter) {
        press.side = FromLetter(letter);
        presses.push_back(press);
    }
    return true;
}

}  // namespace

const char* GoalName(SolveGoal goal) {
    switch (goal) {
        case SolveGoal::Finish:
            return "finish";
        case SolveGoal::Hearts:
            return "hearts";
        case SolveGoal::BlackHeart:
            return "black-heart";
    }
    return "finish";
}

SolveSearch::SolveSearch(SolveRun& r, Budget b, std::string name)
    : run(r), budget(b), progressName(std::move(name)) {}

SolveLine SolveSearch::Find(SolveGoal goal) {
    SolveLine found;
    std::vector<Side> prefix;
    std::vector<std::uint8_t> bans;
    for (int attempt = 0; attempt < budget.maxAttempts; ++attempt) {
        const Attempt tried = TryLine(goal, prefix, bans);
        if (tried.failed) {
            found.failure = "a copy of the run could not be made";
            return found;
        }
        if (tried.finished) {
            found.found = true;
            found.decisions = tried.line;
            found.presses = tried.presses;
            found.tally = tried.tally;
            return found;
        }
        // The line is stuck after its last decision: take that decision back and try its
        // other side, backing up further where both sides are spent.
        std::vector<Side> line = tried.line;
        std::size_t back = line.size();
        bool moved = false;
        while (back > 0) {
            --back;
            bans.resize(back + 1, 0);
            bans[back] |= BanOf(line[back]);
            if (bans[back] != BothBanned) {
                line.resize(back);
                moved = true;
                break;
            }
        }
        if (!moved) {
            found.failure = "every line dies";
            return found;
        }
        prefix = line;
    }
    found.failure = "no line within " + std::to_string(budget.maxAttempts) + " attempts";
    return found;
}

bool SolveSearch::SurvivesAfter(Side side, int depth) {
    keepCheckpoints = false;
    const bool survived = LookAhead(SolveGoal::Finish, side, depth, true).survived;
    keepCheckpoints = true;
    return survived;
}

SolveSearch::Ahead SolveSearch::LookAhead(SolveGoal goal, Side side, int depth, bool rollOutFirst) {
    const std::optional<std::string> answer = RunInCopy([&]() {
        runs = 0;
        run.Decide(side);
        const Ahead ahead = AheadFromHere(goal, depth, rollOutFirst);
        return AheadText(ahead);
    });
    ++runs;
    return AheadOf(answer);
}

SolveSearch::Ahead SolveSearch::RollOut(SolveGoal goal, int depth) {
    const std::optional<std::string> answer = RunInCopy([&]() {
        runs = 0;
        for (int i = 0; i < depth && !run.Over(); ++i)
            run.Decide(Preferred(goal));
        const RunTally tally = run.Tally();
        return AheadText(Ahead{!Lost(tally), Score(goal, tally)});
    });
    ++runs;
    return AheadOf(answer);
}

std::string SolveSearch::AheadText(const Ahead& ahead) const {
    return std::to_string(ahead.survived) + " " + std::to_string(ahead.score) + " " + std::to_string(runs);
}

SolveSearch::Ahead SolveSearch::AheadOf(const std::optional<std::string>& answer) {
    Ahead ahead;
    if (!answer)
        return ahead;
    std::istringstream in(*answer);
    std::int64_t inner = 0;
    in >> ahead.survived >> ahead.score >> inner;
    runs += inner;
    return ahead;
}

SolveSearch::Attempt SolveSearch::TryLine(SolveGoal goal, const std::vector<Side>& prefix,
                                          const std::vector<std::uint8_t>& bans) {
    const std::optional<std::string> answer = RunInCopy([&]() {
        runs = 0;
        std::vector<Side> line;
        for (const Side side : prefix) {
            run.Decide(side);
            line.push_back(side);
        }
        while (!run.Over() && run.Now() < budget.maxSeconds) {
            const std::size_t index = line.size();
            const std::uint8_t banned = index < bans.size() ? bans[index] : 0;
            const Side preferred = Preferred(goal);
            std::optional<Side> chosen;
            int best = -1;
            for (const Side side : {preferred, Other(preferred)}) {
                if ((banned & BanOf(side)) != 0)
                    continue;
                const Ahead ahead = LookAhead(goal, side, budget.horizonDecisions - 1, true);
                // Finishing needs any survivor; pick-ups weigh both sides by what they take.
                if (ahead.survived && ahead.score > best) {
                    chosen = side;
                    best = ahead.score;
                    if (goal == SolveGoal::Finish)
                        break;
                }
            }
            if (!chosen)
                break;
            run.Decide(*chosen);
            line.push_back(*chosen);
            ReportProgress(goal);
        }
        const RunTally tally = run.Tally();
        return Encode(tally.finished && !Lost(tally), tally, runs, line, run.Presses());
    });
    ++runs;
    Attempt attempt;
    if (!answer) {
        attempt.failed = true;
        return attempt;
    }
    std::int64_t inner = 0;
    if (!Decode(*answer, attempt.finished, attempt.tally, inner, attempt.line, attempt.presses)) {
        attempt.failed = true;
        return attempt;
    }
    runs += inner;
    return attempt;
}

SolveSearch::Ahead SolveSearch::AheadFromHere(SolveGoal goal, int depth, bool rollOutFirst) {
    const RunTally tally = run.Tally();
    if (Lost(tally))
        return Ahead{};
    if (depth <= 0 || run.Over())
        return Ahead{true, Score(goal, tally)};
    // Most look-aheads survive on the preferred side throughout: one copy proves that.
    if (rollOutFirst && depth > 1) {
        if (const Ahead ahead = RollOut(goal, depth); ahead.survived)
            return ahead;
    }
    const Side first = Preferred(goal);
    // The roll-out has already followed the preferred sides from here.
    if (const Ahead ahead = LookAhead(goal, first, depth - 1, !rollOutFirst); ahead.survived)
        return ahead;
    // This process is a throw-away copy already, so the last choice needs no copy of its own.
    run.Decide(Other(first));
    return AheadFromHere(goal, depth - 1, true);
}

int SolveSearch::Score(SolveGoal goal, const RunTally& tally) {
    switch (goal) {
        case SolveGoal::Finish:
            return 0;
        case SolveGoal::Hearts:
            return tally.freshHearts;
        case SolveGoal::BlackHeart:
            return tally.hearts + (tally.blackHeart ? BlackHeartWorth : 0);
    }
    return 0;
}

Side SolveSearch::Preferred(SolveGoal goal) const {
    const Side held = run.Held() == Side::None ? Side::Right : run.Held();
    const std::optional<float> target = TargetAngle(goal);
    if (!target)
        return held;
    // Positive lateral speed turns the angle up; lead by the drift already under way.
    const float gap = Wrap(*target - run.Angle()) - run.LateralSpeed() * LeadSeconds;
    return gap > 0.0f ? Side::Right : Side::Left;
}

std::optional<float> SolveSearch::TargetAngle(SolveGoal goal) const {
    if (goal == SolveGoal::Finish)
        return std::nullopt;
    Scene& scene = run.GetEngine().ActiveScene();
    const float depth = run.Depth();
    const SceneObject* axis = scene.Find("Axis");
    const glm::vec3 center = axis != nullptr ? axis->Position() : glm::vec3(0.0f);
    const SceneObject* best = nullptr;
    auto consider = [&](const char* tag) {
        std::vector<SceneObject*> found;
        scene.FindAllWithTag(tag, found);
        for (const SceneObject* object : found) {
            if (run.TakenBefore(object->Name()))
                continue;
            const float z = object->Position().z;
            if (z > depth + 0.5f && z < depth + TargetWindow && (best == nullptr || z < best->Position().z))
                best = object;
        }
    };
    if (goal == SolveGoal::BlackHeart)
        consider("Black Heart");
    if (best == nullptr)
        consider("PinkHeart");
    if (best == nullptr)
        return std::nullopt;
    const glm::vec3 at = best->Position() - center;
    return static_cast<float>(std::atan2(at.y, at.x) * 57.29577951308232);
}

void SolveSearch::ReportProgress(SolveGoal goal) {
    if (run.Now() - lastProgress < ProgressEverySeconds)
        return;
    lastProgress = run.Now();
    std::fprintf(stderr, "solve: %s, goal %s: %.0f s into the level, %lld runs so far\n",
                 progressName.c_str(), GoalName(goal), run.Now(), static_cast<long long>(runs));
}
