#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/SaveShowCommand.h"
#include "app/Script.h"
#include "leveltable/LevelTable.h"
#include "platform/backend/headless/PacedLoop.h"
#include "platform/core/App.h"
#include "platform/engine/Engine.h"
#include "solver/SolveCommand.h"

#if defined(HEARTRUN_WITH_MEDIA) && __has_include("platform/backend/sdl/MediaRun.h")
#include "platform/backend/sdl/MediaRun.h"
#include "platform/backend/sdl/QuitSignals.h"
// Set only when media is asked for and its header is present; this alone decides which set of
// functions is compiled.
#define HEARTRUN_HAS_WINDOW 1
#endif

#ifndef HEARTRUN_VERSION
#error "HEARTRUN_VERSION must come from the build, so --version tells the truth"
#endif

namespace {

#ifdef HEARTRUN_HAS_WINDOW
MediaOptions MediaOptionsOf(const RunOptions& options) {
    MediaOptions media;
    media.width = options.windowWidth;
    media.height = options.windowHeight;
    media.fullscreen = options.fullscreen;
    media.stats = options.stats;
    media.maxFps = options.maxFps;
    return media;
}

int PlayWindowed(GameSession& session, const RunOptions& options) {
    return RunWindowed(session.GetEngine(), MediaOptionsOf(options));
}

void WatchQuitSignals() {
    QuitSignals::Install();
}

int TakeScreenshot(const RunOptions& options) {
    Result<Script> read = ReadOptionalScriptFile(options.scriptFile);
    if (!read) {
        std::cerr << "heartrun: " << read.Error() << "\n";
        return 2;
    }
    const Script& script = read.Value();
    GameSession session(options);
    if (const Status started = session.Start(); !started) {
        std::cerr << "heartrun: " << started.Error() << "\n";
        return 2;
    }
    Engine& engine = session.GetEngine();
    return RunScreenshot(engine, MediaOptionsOf(options), options.screenshotFile, [&]() -> int {
        const RunSummary summary = RunScriptedFrames(engine, script, options);
        if (!summary.audioProblem.empty())
            std::cerr << "heartrun: " << summary.audioProblem << "\n";
        const int sound = summary.audioProblem.empty() ? 0 : 1;
        if (options.reportFile.empty())
            return sound;
        const Status written = WriteReport(options.reportFile, ReportText(summary, engine));
        if (!written)
            std::cerr << "heartrun: " << written.Error() << "\n";
        return written ? sound : 1;
    });
}
#else
int PlayWindowed(GameSession& session, const RunOptions& options) {
    std::puts("heartrun: this build has no window; playing without one (the game runs, nothing is shown)");
    RunPacedFrames(session.GetEngine(), 60.0, options.seconds);
    return 0;
}

int TakeScreenshot(const RunOptions&) {
    std::cerr << "heartrun: screenshots need the renderer, which this build does not have\n";
    return 1;
}

// Does nothing, so that Play can make the same call in either build.
void WatchQuitSignals() {}
#endif

// A report or sound file that cannot be written is known before the run, not after all of it.
Status CheckOutputTarget(const std::string& target, const std::string& what) {
    if (target.empty() || target == "-")
        return Status::Ok();
    const std::filesystem::path path(target);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return Status::Fail(target + ": cannot write the " + what + ": no folder " + folder.string());
    if (std::filesystem::is_directory(path, error))
        return Status::Fail(target + ": cannot write the " + what + ": it is a folder");
    return Status::Ok();
}

int Play(const RunOptions& options) {
    // Comes before the session starts, so the handlers are already in place while it starts.
    WatchQuitSignals();
    GameSession session(options);
    if (const Status started = session.Start(); !started) {
        std::cerr << "heartrun: " << started.Error() << "\n";
        return 2;
    }
    return PlayWindowed(session, options);
}

int RunMode(const RunOptions& options) {
    switch (options.mode) {
        case RunOptions::Mode::Help:
            std::cout << UsageText();
            return 0;
        case RunOptions::Mode::Version:
            std::cout << "heartrun " << HEARTRUN_VERSION << "\n";
            return 0;
        case RunOptions::Mode::SaveShow:
            return RunSaveShow(options.saveShowArgs);
        case RunOptions::Mode::Levels:
            std::cout << LevelTable::Json();
            return 0;
        case RunOptions::Mode::CheckScenes:
            return RunCheckScenes(options);
        case RunOptions::Mode::Headless:
            return RunHeadless(options);
        case RunOptions::Mode::Screenshot:
            return TakeScreenshot(options);
        case RunOptions::Mode::Play:
            return Play(options);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (AsksForHelp(args)) {
        std::cout << UsageText();
        return 0;
    }
    if (!args.empty() && args[0] == "solve")
        return RunSolve(std::vector<std::string>(args.begin() + 1, args.end()));
    Result<RunOptions> parsed = ParseCommandLine(args);
    if (!parsed) {
        std::cerr << "heartrun: " << parsed.Error() << "\n(heartrun --help shows how to run it)\n";
        return 2;
    }
    const RunOptions& options = *parsed;
    ApplyProgramOptions(options);
    if (const Status report = CheckOutputTarget(options.reportFile, "report"); !report) {
        std::cerr << "heartrun: " << report.Error() << "\n";
        return 1;
    }
    if (const Status sound = CheckOutputTarget(options.audioOutFile, "sound"); !sound) {
        std::cerr << "heartrun: " << sound.Error() << "\n";
        return 1;
    }
    return RunMode(options);
}
