#include "app/GameSession.h"

#include <cstdio>
#include <iostream>
#include <optional>

#include "app/DeviceSettings.h"
#include "app/GameReport.h"
#include "app/Registrations.h"
#include "app/ReportWriter.h"
#include "app/Script.h"
#include "platform/audio/MixCapture.h"
#include "platform/core/App.h"
#include "platform/core/DebugDraw.h"
#include "platform/core/EventLog.h"
#include "platform/core/Files.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Assets.h"
#include "platform/scene/SceneLoader.h"

#ifndef HEARTRUN_ASSETS_DIR
// Used when the build sets no folder; being relative, it depends on the working directory.
#define HEARTRUN_ASSETS_DIR "assets"
#endif

namespace {

// Frame times are summed in single precision; this much short of a limit counts as at it.
constexpr double TimeSlack = 1e-6;

}  // namespace

// Has to run before a GameSession is built or RunCheckScenes is called, since both take their
// folder from AssetRoot::Root().
void ApplyProgramOptions(const RunOptions& options) {
    if (!options.dataDir.empty())
        App::SetDataFolder(options.dataDir);
    AssetRoot::SetRoot(options.assetsDir.empty() ? std::string(HEARTRUN_ASSETS_DIR) : options.assetsDir);
    if (options.hasSeed)
        Random::Seed(options.seed);
    DebugDraw::SetEnabled(options.debugDraw);
    DeviceSettings::Apply();
}

GameSession::GameSession(const RunOptions& runOptions) : options(runOptions) {
    RegisterAllTypes(registry);
    loader = std::make_unique<SceneLoader>(registry, AssetRoot::Root());
    engine = std::make_unique<Engine>();
    engine->SetSceneSource(loader.get());
    engine->Input().SetDisplaySize(options.windowWidth, options.windowHeight);
    const int* sides = options.safeArea;
    engine->Input().SetSafeInsets({static_cast<float>(sides[0]), static_cast<float>(sides[1]),
                                   static_cast<float>(sides[2]), static_cast<float>(sides[3])});
}

GameSession::~GameSession() {
    // The engine goes first because it was given a raw pointer to the loader; the registry, a
    // plain member, outlives both.
    engine.reset();
    loader.reset();
}

Status GameSession::Start() {
    if (const Status types = registry.Check(); !types)
        return Status::Fail("the type registrations are wrong:\n" + types.Error());
    // The quit request and the event log live outside the session. A leftover request would stop
    // the run after one frame, and old events would land in its report.
    App::ClearQuitRequest();
    EventLog::Clear();
    return engine->LoadSceneNow(options.scene);
}

RunSummary RunScriptedFrames(Engine& engine, const Script& script, const RunOptions& options) {
    RunSummary summary;
    summary.startScene = engine.ActiveScene().Index();
    const double frameSeconds = 1.0 / options.fps;
    ScriptPlayer player(script, engine);
    const double start = engine.Now();
    // The script and the time limit follow the run's frames: game time stands still in a pause.
    const double runStart = engine.RunSeconds();
    std::optional<MixCapture> capture;
    if (!options.audioOutFile.empty()) {
        capture.emplace(runStart);
        engine.AddOutput(*capture);
    }
    for (;;) {
        if (options.seconds > 0.0 && engine.RunSeconds() - runStart + TimeSlack >= options.seconds)
            break;
        player.BeforeFrame(engine.RunSeconds() + frameSeconds);
        engine.Frame(frameSeconds);
        ++summary.frames;
        // The engine sent the quit notice at this frame's safe point.
        if (App::QuitRequested()) {
            summary.quit = true;
            break;
        }
    }
    summary.seconds = engine.Now() - start;
    if (capture) {
        engine.RemoveOutput(*capture);
        if (const Status written = capture->Write(options.audioOutFile); !written)
            summary.audioProblem = written.Error();
    }
    return summary;
}

std::string ReportText(const RunSummary& summary, Engine& engine) {
    std::string events = "[";
    const std::vector<RunEvent>& all = EventLog::All();
    for (std::size_t i = 0; i < all.size(); ++i) {
        events += (i == 0 ? "\n    " : ",\n    ");
        events += "{\"t\": " + ReportWriter::Seconds(all[i].time) +
                  ", \"kind\": " + ReportWriter::Quote(all[i].kind) +
                  ", \"detail\": " + ReportWriter::Quote(all[i].detail) + "}";
    }
    events += all.empty() ? "]" : "\n  ]";

    ReportWriter final;
    final.Set("scene", engine.ActiveScene().Index());
    AddGameFinal(final, engine.ActiveScene());
    AddInterfaceFinal(final, engine.ActiveScene(), engine.Input());

    ReportWriter report;
    report.Set("scene", summary.startScene);
    report.SetJson("seconds", ReportWriter::Seconds(summary.seconds));
    report.SetJson("frames", std::to_string(summary.frames));
    report.Set("quit", summary.quit);
    report.SetJson("events", events);
    report.SetJson("final", final.Text(4));
    return report.Text() + "\n";
}

Status WriteReport(const std::string& target, const std::string& text) {
    if (target == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return Status::Ok();
    }
    const Status written =
        Files::WriteNamedOutput(target, std::vector<std::uint8_t>(text.begin(), text.end()));
    if (!written)
        return Status::Fail(target + ": cannot write the report: " + written.Error());
    return Status::Ok();
}

int RunHeadless(const RunOptions& options) {
    Result<Script> read = ReadOptionalScriptFile(options.scriptFile);
    if (!read) {
        std::cerr << "heartrun: " << read.Error() << "\n";
        return 2;
    }
    const Script& script = read.Value();
    if (options.seconds <= 0.0 && !script.HasQuit()) {
        std::cerr << "heartrun: " << options.scriptFile
                  << ": the script never quits; add a quit line or --seconds S\n";
        return 2;
    }
    App::SetPlaying(true);
    GameSession session(options);
    if (const Status started = session.Start(); !started) {
        std::cerr << "heartrun: " << started.Error() << "\n";
        return 2;
    }
    const RunSummary summary = RunScriptedFrames(session.GetEngine(), script, options);
    if (!options.reportFile.empty()) {
        if (const Status written = WriteReport(options.reportFile, ReportText(summary, session.GetEngine()));
            !written) {
            std::cerr << "heartrun: " << written.Error() << "\n";
            return 1;
        }
    }
    if (!summary.audioProblem.empty()) {
        std::cerr << "heartrun: " << summary.audioProblem << "\n";
        return 1;
    }
    return 0;
}

// The options go unused because the assets folder already arrives through AssetRoot.
int RunCheckScenes(const RunOptions& /*options*/) {
    TypeRegistry registry;
    RegisterAllTypes(registry);
    if (const Status types = registry.Check(); !types) {
        std::cerr << "heartrun: the type registrations are wrong:\n" << types.Error() << "\n";
        return 2;
    }
    SceneLoader loader(registry, AssetRoot::Root());
    const std::vector<SceneError> errors = loader.CheckAll();
    for (const SceneError& error : errors)
        std::cerr << error.Text() << "\n";
    const Result<std::vector<int>> indices = loader.SceneIndices();
    // An index that cannot be read counts as 0 scenes in the summary line.
    const std::size_t scenes = indices ? indices->size() : 0;
    const std::size_t templates = loader.Templates().Names().size();
    std::cout << "checked " << scenes << (scenes == 1 ? " scene" : " scenes") << " and " << templates
              << (templates == 1 ? " template" : " templates") << ": "
              << (errors.empty()
                      ? "no problems"
                      : std::to_string(errors.size()) + (errors.size() == 1 ? " problem" : " problems"))
              << "\n";
    return errors.empty() ? 0 : 2;
}
