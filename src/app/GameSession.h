#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/RunOptions.h"
#include "platform/core/Result.h"
#include "platform/scene/TypeRegistry.h"

class Engine;
class SceneLoader;
struct Script;

// The game set up for a run: every type registered, scenes loaded from the assets folder,
// an engine with the first scene started.
class GameSession {
public:
    explicit GameSession(const RunOptions& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Loads the first scene; a refused scene is the error.
    [[nodiscard]] Status Start();

    [[nodiscard]] Engine& GetEngine() { return *engine; }

private:
    RunOptions options;
    TypeRegistry registry;
    std::unique_ptr<SceneLoader> loader;
    std::unique_ptr<Engine> engine;
};

// Data folder, assets folder and seed, for the whole program.
void ApplyProgramOptions(const RunOptions& options);

struct RunSummary {
    int startScene = 0;
    double seconds = 0.0;
    std::uint64_t frames = 0;
    bool quit = false;         // the script or the game quit (the quit notice went out)
    std::string audioProblem;  // why the asked-for sound file could not be written
};

// Frames of 1/fps seconds with the script fed in, until its quit, the time limit or the game
// quitting; the mix recorded to options.audioOutFile when asked (it only listens: the run
// and its report are the same without it).
[[nodiscard]] RunSummary RunScriptedFrames(Engine& engine, const Script& script, const RunOptions& options);

// The JSON report of a run.
[[nodiscard]] std::string ReportText(const RunSummary& summary, Engine& engine);
// To the file, or to standard output for "-".
[[nodiscard]] Status WriteReport(const std::string& target, const std::string& text);

// `heartrun --headless ...`: exit 0, 1 when the report cannot be written, 2 for a bad
// script or a refused scene.
[[nodiscard]] int RunHeadless(const RunOptions& options);
// `heartrun --check-scenes`: every problem on standard error, exit 2 on any.
[[nodiscard]] int RunCheckScenes(const RunOptions& options);
