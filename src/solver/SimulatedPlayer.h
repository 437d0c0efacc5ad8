#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "solver/PlayerSight.h"
#include "solver/SolveRun.h"

// How quickly a simulated player acts on what it sees and how exactly it times a press.
struct PlayerProfile {
    const char* name = "";
    double reactionSeconds = 0.0;
    double timingErrorSeconds = 0.0;  // standard deviation of a press's timing
};

// weak, novice or expert; null for another name.
[[nodiscard]] const PlayerProfile* FindProfile(std::string_view name);
// "weak|novice|expert", for messages.
[[nodiscard]] std::string ProfileNames();

// How a simulated player's first life ended.
struct PlayerOutcome {
    bool finished = false;
    bool died = false;
    double seconds = 0.0;    // game time of the death or the finish (or of giving up)
    double depth = 0.0;      // units along the axis then
    std::string cause;       // the tag or name of what ended the run
    bool tookTrial = false;  // it ran through the time-trial ring
    int presses = 0;

    // One line of text and back, for a copy of the process to hand over.
    [[nodiscard]] std::string Line() const;
    [[nodiscard]] static std::optional<PlayerOutcome> FromLine(std::string_view line);
};

// A player that plays a live level from what the screen shows: every few frames it looks at
// the character and what is in sight, pictures where each steering plan would take the
// character over the next seconds (its own forward model: walls stand, projectiles fly straight
// on), and when switching sides now beats every plan that waits, it presses the other side a
// reaction time later, off by a normally distributed timing error. It never switches sides more
// than a few times a second and never looks into the game's own future.
class SimulatedPlayer {
public:
    static constexpr double PlanSeconds = 2.0;       // pictured beyond the moment its press lands
    static constexpr double MinPressGap = 0.3;       // seconds between two presses, at least
    static constexpr double RoomWanted = 1.0;        // units: more room than this is not worth a press
    static constexpr double PressCost = 0.05;        // units of room a press must win to be made
    static constexpr double BranchSeconds = 0.1;     // the moments a plan may switch sides at
    static constexpr int PlanPresses = 2;            // presses a plan holds at most
    static constexpr int LookEveryFrames = 3;        // it looks twenty times a second
    static constexpr double TimingErrorClamp = 2.0;  // standard deviations

    SimulatedPlayer(SolveRun& run, const PlayerProfile& profile, std::uint64_t seed);

    // Plays from where the run stands until the first death, the finish or `mostSeconds` of
    // game time.
    [[nodiscard]] PlayerOutcome Play(double mostSeconds);

private:
    struct Pending {
        double time = 0.0;
        Side side = Side::None;
    };

    void Decide();
    // The best score of the plans from `state` (which has `room` so far): hold, or switch at
    // one of the branch moments from `nextSwitch` on, up to `pressesLeft` times, until `end`.
    [[nodiscard]] double Explore(CharacterState state, double room, int pressesLeft, double nextSwitch,
                                 int pressesMade, double end) const;
    [[nodiscard]] static double Score(bool survives, double seconds, double room, int pressesMade);
    [[nodiscard]] double TimingError();

    SolveRun& run;
    PlayerProfile profile;
    PlayerSight sight;
    std::optional<Pending> pending;
    double lastPress = -1e9;
    int presses = 0;
};
