#include "platform/backend/sdl/MediaRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <SDL.h>

#include "platform/audio/al/AlMixer.h"
#include "platform/backend/FrameLoop.h"
#include "platform/backend/sdl/QuitSignals.h"
#include "platform/backend/sdl/SdlSession.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/gl/GlImages.h"
#include "platform/render/gl/GlRenderer.h"

namespace {
MediaOptions WithEnvironment(MediaOptions options) {
    const char* gles = std::getenv("HEARTRUN_GLES");
    if (gles != nullptr && std::string(gles) == "1")
        options.gles = true;
    return options;
}

GlslTarget TargetOf(const MediaOptions& options) {
    return options.gles ? GlslTarget::WebGl2 : GlslTarget::Desktop;
}

// One displayed frame of the windowed game: this window's events and swap around the frame
// that the web backend runs from the browser's frame callback too.
class WindowedLoop {
public:
    WindowedLoop(Engine& e, SdlSession& s, GlRenderer& r, const MediaOptions& options)
        : engine(e),
          session(s),
          renderer(r),
          frame(e, &SdlSession::WallSeconds),
          stats(options.stats),
          minFrameSeconds(s.SwapsArePaced() ? 0.0 : 1.0 / options.maxFps),
          nextFrameAt(SdlSession::WallSeconds()) {}

    // False when the program should end.
    bool Step() {
        const bool open = session.PumpEvents(engine.Input());
        if (!open || QuitSignals::Received()) {
            // A closed window is a quit: behaviours hear of it (and save) before teardown.
            App::Quit();
            engine.NotifyQuit();
            return false;
        }
        // Behaviours save and pause before the player can lose anything to a killed app.
        if (session.WentToBackground())
            engine.NotifyBackground();
        if (session.SizeChanged())
            renderer.SetSurfaceSize(session.DrawableWidth(), session.DrawableHeight());
        frame.Step();
        session.Swap();
        WaitForNextFrame();
        if (stats && frame.SecondClosed()) {
            const RenderStats& s = renderer.Stats();
            std::printf(
                "[stats] %.1f fps, %.2f ms CPU per frame, %d draw calls, %d triangles, %d visible, %d "
                "culled, scale %.2f\n",
                frame.FramesPerSecond(), frame.MeanCpuMilliseconds(), s.drawCalls, s.triangles, s.visible,
                s.culled, renderer.WorldScale());
            std::fflush(stdout);
        }
        return !App::QuitRequested();
    }

private:
    // Sleeps to the next frame's due time; a late frame moves the due time instead of
    // letting the next frames run back to back to catch up.
    void WaitForNextFrame() {
        if (minFrameSeconds <= 0.0)
            return;
        nextFrameAt += minFrameSeconds;
        const double now = SdlSession::WallSeconds();
        if (nextFrameAt <= now) {
            nextFrameAt = now;
            return;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameAt - now));
    }

    Engine& engine;
    SdlSession& session;
    GlRenderer& renderer;
    FrameLoop frame;
    bool stats;
    double minFrameSeconds;
    double nextFrameAt;
};
// A window (hidden for screenshots) and a renderer on its GL context.
Status OpenWithRenderer(const MediaOptions& options, bool hidden, SdlSession& session, GlRenderer& renderer) {
    if (const Status opened = session.Open(options, hidden); !opened)
        return opened;
    return renderer.Initialize(TargetOf(options));
}

}  // namespace

int RunWindowed(Engine& engine, const MediaOptions& asked) {
    const MediaOptions options = WithEnvironment(asked);
    SdlSession session;
    GlRenderer renderer;
    if (const Status ready = OpenWithRenderer(options, false, session, renderer); !ready) {
        Log::Error("window", ready.Error());
        return 1;
    }
    renderer.SetSurfaceSize(session.DrawableWidth(), session.DrawableHeight());
    engine.Input().SetDisplaySize(session.DrawableWidth(), session.DrawableHeight());
    engine.Input().SetTouchScreen(SDL_GetNumTouchDevices() > 0);
    AlMixer mixer;
    const Status sound = mixer.Open();
    if (!sound)
        Log::Warning("audio", sound.Error());
    engine.AddOutput(renderer);
    engine.AddOutput(mixer);
    WindowedLoop loop(engine, session, renderer, options);
    while (loop.Step()) {
    }
    engine.RemoveOutput(mixer);
    engine.RemoveOutput(renderer);
    return 0;
}

int RunScreenshot(Engine& engine, const MediaOptions& asked, const std::string& pngPath,
                  const std::function<int()>& runFrames) {
    const MediaOptions options = WithEnvironment(asked);
    SdlSession session;
    GlRenderer renderer;
    if (const Status ready = OpenWithRenderer(options, true, session, renderer); !ready) {
        Log::Error("screenshot", ready.Error());
        return 1;
    }
    const Status target = renderer.UseFramebuffer(options.width, options.height);
    if (!target) {
        Log::Error("screenshot", target.Error());
        return 1;
    }
    engine.Input().SetDisplaySize(options.width, options.height);
    // Every look is a function of the game state and time, so drawing only the last frame
    // gives the same picture as drawing them all.
    const int code = runFrames ? runFrames() : 0;
    const double start = SdlSession::WallSeconds();
    renderer.Present(engine);
    const std::vector<std::uint8_t> pixels = renderer.ReadPixels();
    const double cpu = SdlSession::WallSeconds() - start;
    const Status written = WritePng(pngPath, renderer.Width(), renderer.Height(), pixels);
    if (!written) {
        Log::Error("screenshot", written.Error());
        return 1;
    }
    if (options.stats) {
        const RenderStats& s = renderer.Stats();
        std::printf(
            "[stats] last frame: %.2f ms to draw and read back, %d draw calls, %d triangles, %d visible, %d "
            "culled\n",
            cpu * 1000.0, s.drawCalls, s.triangles, s.visible, s.culled);
    }
    Log::Info("screenshot", "wrote ", pngPath);
    return code;
}
