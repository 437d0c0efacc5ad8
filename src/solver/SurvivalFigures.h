#pragma once

#include <map>
#include <string>
#include <vector>

#include "solver/SimulatedPlayer.h"

// A fraction of trials with its 95 % interval (Wilson's score interval, sound near 0 and 1).
struct Fraction {
    int count = 0;
    int trials = 0;
    double low = 0.0;
    double high = 1.0;

    [[nodiscard]] static Fraction Of(int count, int trials);
    [[nodiscard]] double Value() const { return trials > 0 ? static_cast<double>(count) / trials : 0.0; }
    [[nodiscard]] std::string Json() const;
    [[nodiscard]] std::string Text() const;  // "0.32 [0.21, 0.45]"
};

// What many simulated players' first lives say about a level: how many finish, how many of
// those who reach each checkpoint section get through it, when they die and of what.
struct SurvivalFigures {
    static constexpr double WindowSeconds = 5.0;

    struct Section {
        double fromDepth = 0.0;
        double toDepth = 0.0;
        int reached = 0;
        Fraction survived;
    };
    struct Window {
        double from = 0.0;
        int deaths = 0;
        double exposure = 0.0;  // player-seconds lived in the window
        [[nodiscard]] double DeathsPerSecond() const { return exposure > 0.0 ? deaths / exposure : 0.0; }
    };

    int scene = 0;
    std::string profile;
    int players = 0;
    Fraction finished;
    int tookTrial = 0;
    int deaths = 0;
    int projectileDeaths = 0;  // torpedoes, missiles, mines and cannon shots
    std::vector<Section> sections;
    std::vector<Window> windows;
    std::map<std::string, int> causes;
    std::vector<PlayerOutcome> outcomes;

    // `checkpoints` are the depths of the level's checkpoints, `finishDepth` the finish line's,
    // `startTime` the game time the runner sets off at.
    [[nodiscard]] static SurvivalFigures Of(std::vector<PlayerOutcome> outcomes,
                                            std::vector<double> checkpoints, double finishDepth,
                                            double startTime);
    // The largest share of the deaths that one window holds (0 with no deaths).
    [[nodiscard]] double WorstWindowShare() const;
    [[nodiscard]] std::string Json(int indent = 2) const;
    [[nodiscard]] std::string Text() const;
};

// "wall" for a wall's tag, else the projectile's kind in lower case.
[[nodiscard]] std::string CauseName(const std::string& tag);
