#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver/SolveSearch.h"

// How hard a level plays, measured on the live game along a finishing line.
struct Difficulty {
    int scene = 0;
    double seconds = 0.0;  // to the finish line
    double length = 0.0;   // units along the axis
    int checkpoints = 0;
    int hearts = 0;    // placed
    int gates = 0;     // rings of walls
    int launches = 0;  // torpedoes, missiles, mines and cannon shots seen in flight
    double hazardsPerMinute = 0.0;
    int decisions = 0;
    int forcedDecisions = 0;
    double forcedShare = 0.0;              // decisions whose other side no run survives for the horizon
    double handOverDeathsPerSecond = 0.0;  // seeded random steering from points of the line
    double longestCalmSeconds = 0.0;       // the longest stretch of the line without a forced decision
    double upperHalfShare = 0.0;
    std::int64_t runs = 0;

    [[nodiscard]] std::string Json(int indent = 2) const;
};

// Replays `line` from the first decision (the run must stand there) and measures it.
class SolveDifficulty {
public:
    static constexpr int HandOverEveryDecisions = 12;  // 3 s
    static constexpr int HandOverMaxDecisions = 32;    // 8 s of random steering at most
    static constexpr double HandOverSwitchChance = 0.25;

    SolveDifficulty(SolveRun& run, SolveSearch& search, std::uint64_t seed);

    [[nodiscard]] Difficulty Measure(const std::vector<Side>& line);

private:
    struct HandOver {
        double seconds = 0.0;
        bool died = false;
    };

    [[nodiscard]] HandOver RandomHandOver(std::uint64_t seed);
    void CountLevel(Difficulty& difficulty) const;
    void CountLaunches(std::vector<const void*>& seen, int& launches) const;

    SolveRun& run;
    SolveSearch& search;
    std::uint64_t seed;
};
