#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/RunOptions.h"
#include "platform/core/Result.h"

class Engine;
class GameSession;

enum class Side : std::uint8_t { None, Left, Right };

[[nodiscard]] Side Other(Side side);

// A key press the solver fed in, at the script time that replays it in the same frame.
struct Press {
    double time = 0.0;
    Side side = Side::Right;
};

// What a run has done so far, read from the game's own event log.
struct RunTally {
    bool dead = false;
    bool finished = false;
    int hearts = 0;
    int freshHearts = 0;  // those not among the hearts counted as taken before
    bool blackHeart = false;
    bool tookTrial = false;  // the time-trial ring was entered: the checkpoints are off
    double finishTime = 0.0;
};

// One live level in this process, advanced a steering decision at a time. The game is
// deterministic, so a copy of this process (a fork) is a saved point of the run.
class SolveRun {
public:
    static constexpr int DecisionFrames = 15;  // a decision every 0.25 s at 60 frames a second
    static constexpr double Fps = 60.0;
    static constexpr double FirstDecisionSeconds = 1.25;  // the runner is off by then

    explicit SolveRun(const RunOptions& options);
    ~SolveRun();
    SolveRun(const SolveRun&) = delete;
    SolveRun& operator=(const SolveRun&) = delete;

    [[nodiscard]] Status Start();
    // Frames up to the first decision, with no input.
    void PlayToFirstDecision();
    // Holds `side` (a key press when it changes) for one decision's frames; stops early at a
    // death or the finish.
    void Decide(Side side);
    // One frame with whatever input is queued.
    void Advance();

    [[nodiscard]] RunTally Tally() const;
    // Pink hearts (by name) that other lines take already: a search for hearts aims at the
    // rest, so that a few lines together take every heart that can be reached.
    void CountAsTakenBefore(std::vector<std::string> names);
    [[nodiscard]] bool TakenBefore(std::string_view name) const;
    // The names of the pink hearts taken so far in this run.
    [[nodiscard]] std::vector<std::string> HeartsTaken() const;
    [[nodiscard]] bool Over() const;
    [[nodiscard]] Side Held() const;
    [[nodiscard]] std::uint64_t Frames() const { return frames; }
    [[nodiscard]] double Now() const;
    // The character's angle about the level's axis (degrees, -180..180) and its distance along it.
    [[nodiscard]] float Angle() const;
    [[nodiscard]] float Depth() const;
    // Lateral speed in degrees per second, positive towards the right side.
    [[nodiscard]] float LateralSpeed() const;
    [[nodiscard]] bool OnUpperHalf() const;
    [[nodiscard]] Engine& GetEngine();
    [[nodiscard]] const std::vector<Press>& Presses() const { return presses; }

    // The script time of a press due in the coming frame: half a frame early, so that printed
    // digits never push it into the next frame.
    [[nodiscard]] double PressTime() const;

private:
    std::unique_ptr<GameSession> session;
    std::uint64_t frames = 0;
    std::vector<Press> presses;
    std::vector<std::string> takenBefore;  // sorted
};
