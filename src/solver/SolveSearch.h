#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "solver/SolveRun.h"

enum class SolveGoal { Finish, Hearts, BlackHeart };

// A steering line found by the search: one side per decision from the first decision on,
// the presses that replay it, and what the game counted on it.
struct SolveLine {
    bool found = false;
    std::vector<Side> decisions;
    std::vector<Press> presses;
    RunTally tally;
    std::string failure;  // why nothing was found
};

// A depth-first search over steering decisions on the live game. At each decision it keeps
// the side its goal prefers when some run through the next horizon survives it, else the
// other; where neither does, it backs up and tries the other side of an earlier decision.
// Every look ahead runs in a copy of the process, so nothing is replayed.
class SolveSearch {
public:
    struct Budget {
        int horizonDecisions = 8;  // 2 s
        int maxAttempts = 300;     // lines tried from the start before giving up
        double maxSeconds = 240.0;
    };

    SolveSearch(SolveRun& run, Budget budget, std::string progressName);

    // The run must stand at its first decision; it is left there.
    [[nodiscard]] SolveLine Find(SolveGoal goal);
    // Whether some run survives `depth` decisions after holding `side` for the next one. The
    // state of this process is left as it was.
    [[nodiscard]] bool SurvivesAfter(Side side, int depth);

    [[nodiscard]] std::int64_t Runs() const { return runs; }
    [[nodiscard]] const Budget& GetBudget() const { return budget; }

private:
    struct Attempt {
        std::vector<Side> line;
        bool finished = false;
        bool failed = false;  // the copy could not be made
        RunTally tally;
        std::vector<Press> presses;
    };

    [[nodiscard]] Attempt TryLine(SolveGoal goal, const std::vector<Side>& prefix,
                                  const std::vector<std::uint8_t>& bans);
    struct Ahead {
        bool survived = false;
        int score = 0;  // what the goal counts on the surviving run found
    };

    // In a copy: holds `side` for one decision, then looks `depth` decisions further.
    [[nodiscard]] Ahead LookAhead(SolveGoal goal, Side side, int depth, bool rollOutFirst);
    // Runs in a disposable copy: the last choice is played in place.
    [[nodiscard]] Ahead AheadFromHere(SolveGoal goal, int depth, bool rollOutFirst);
    // In a copy: the preferred side at every decision.
    [[nodiscard]] Ahead RollOut(SolveGoal goal, int depth);
    [[nodiscard]] std::string AheadText(const Ahead& ahead) const;
    [[nodiscard]] Ahead AheadOf(const std::optional<std::string>& answer);
    [[nodiscard]] static int Score(SolveGoal goal, const RunTally& tally);
    // A line the search keeps dies nowhere and never switches the checkpoints off by passing
    // through the time-trial ring; for a player (and the difficulty measure) only a death ends
    // a run.
    [[nodiscard]] bool Lost(const RunTally& tally) const {
        return tally.dead || (keepCheckpoints && tally.tookTrial);
    }
    [[nodiscard]] Side Preferred(SolveGoal goal) const;
    [[nodiscard]] std::optional<float> TargetAngle(SolveGoal goal) const;
    void ReportProgress(SolveGoal goal);

    SolveRun& run;
    Budget budget;
    std::string progressName;
    std::int64_t runs = 0;
    double lastProgress = 0.0;
    bool keepCheckpoints = true;
};

[[nodiscard]] const char* GoalName(SolveGoal goal);
