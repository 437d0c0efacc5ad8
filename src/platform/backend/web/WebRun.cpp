// The browser's run of the game, behind the same entry points as the desktop's window: the
// app calls RunWindowed once its engine and first scene are set up, and the browser then
// calls one frame per display refresh.

#include <cstdio>
#include <memory>

#include <emscripten/emscripten.h>

#include "platform/audio/al/AlMixer.h"
#include "platform/backend/FrameLoop.h"
#include "platform/backend/sdl/MediaRun.h"
#include "platform/backend/web/WebSaves.h"
#include "platform/backend/web/WebSession.h"
#include "platform/core/App.h"
#include "platform/core/Haptics.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScreenAwake.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/ResolutionScale.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiLayout.h"

namespace {

// Everything the frame callback needs; it lives until the page goes away.
struct WebRun {
    explicit WebRun(Engine& e) : engine(e) {}

    Engine& engine;
    WebSession session;
    std::unique_ptr<GlRenderer> renderer;
    AlMixer mixer;
    std::unique_ptr<FrameLoop> loop;
    ResolutionScale scale;
    bool ended = false;
    bool contextLost = false;
    bool stats = false;  // print frame figures once a second
    bool drewFirstFrame = false;
    bool keptAwake = false;
    int waitingScene = -1;  // the scene whose files the page was last told the game waits for
    float heldScale =
        0.0f;  // a world scale asked for from the page (tests, pictures); 0 follows the frame rate
    // The page paused the engine on leaving, where the game itself did not (the menu, a
    // level's closing screens); the player's next tap goes on.
    bool pausedByPage = false;
};

// Kept for the page's life: the browser calls back into it.
std::unique_ptr<WebRun> running;

// clang-format off
EM_JS(void, heartrun_report_state, (const char* state, const char* detail), {
    const status = Module.heartrunState || (Module.heartrunState = {});
    status.state = UTF8ToString(state);
    status.detail = UTF8ToString(detail);
    if (Module.onHeartrunState) Module.onHeartrunState(status.state, status.detail);
});

// The page hides its loading screen and takes the time to the first frame.
EM_JS(void, heartrun_report_first_frame, (), {
    if (Module.onHeartrunFirstFrame) Module.onHeartrunFirstFrame();
});

// Both live in heartrun-pre.js, beside the page's other device code.
EM_JS(void, heartrun_keep_screen_awake, (int wanted), {
    if (Module.heartrunKeepAwake) Module.heartrunKeepAwake(wanted !== 0);
});

EM_JS(void, heartrun_vibrate, (int milliseconds), {
    if (Module.heartrunVibrate) Module.heartrunVibrate(milliseconds);
});

// The page downloads the levels after the menu is up; a scene entered before its files are
// in waits, and the page shows that it is loading.
EM_JS(int, heartrun_scene_arrived, (int sceneIndex), {
    return Module.heartrunSceneArrived ? (Module.heartrunSceneArrived(sceneIndex) ? 1 : 0) : 1;
});

EM_JS(void, heartrun_report_waiting, (int sceneIndex), {
    if (Module.onHeartrunWaiting) Module.onHeartrunWaiting(sceneIndex);
});

EM_JS(int, heartrun_has_touch_screen, (), {
    return (typeof navigator !== "undefined" && navigator.maxTouchPoints > 0) ? 1 : 0;
});
// clang-format on

// The wake lock is asked for only when the game's wish changes: a request is a promise and
// a permission check, too much for every frame.
void FollowScreenAwake(WebRun& run, bool wanted) {
    if (wanted == run.keptAwake)
        return;
    run.keptAwake = wanted;
    heartrun_keep_screen_awake(wanted ? 1 : 0);
}

bool SceneArrived(int sceneIndex) {
    return heartrun_scene_arrived(sceneIndex) != 0;
}

// The page shows its loading screen while the game waits for a scene's files.
void FollowSceneWait(WebRun& run) {
    const int waiting = run.engine.WaitingScene();
    if (waiting == run.waitingScene)
        return;
    run.waitingScene = waiting;
    heartrun_report_waiting(waiting);
}

// Browsers keep sound off until a gesture; the mixer opens inside the first one.
void StartSound(void* user) {
    auto* run = static_cast<WebRun*>(user);
    const Status sound = run->mixer.Open();
    if (!sound) {
        Log::Warning("audio", sound.Error());
        return;
    }
    run->engine.AddOutput(run->mixer);
}

void End(WebRun& run) {
    run.ended = true;
    FollowScreenAwake(run, false);
    emscripten_cancel_main_loop();
    run.engine.RemoveOutput(run.mixer);
    if (run.renderer)
        run.engine.RemoveOutput(*run.renderer);
    // The quit notice saved; the save must still reach IndexedDB.
    WebSaves::Sync();
    heartrun_report_state("ended", "");
}

// The page was hidden, lost focus or went into the back/forward cache: behaviours save (and a
// level opens its pause screen), the game pauses, and the save reaches IndexedDB now, since
// a hidden page may be dropped without another word.
void GoToBackground(WebRun& run) {
    if (run.ended)
        return;
    run.engine.NotifyBackground();
    if (!run.engine.IsPaused()) {
        run.engine.Pause("background");
        run.pausedByPage = true;
    }
    FollowScreenAwake(run, ScreenAwake::Wanted());
    WebSaves::Sync();
}

void ResumeFromPage(WebRun& run) {
    run.pausedByPage = false;
    run.engine.Resume();
}

// A level's own pause screen waits for its Resume button; only a pause of the page's own
// ends with any tap.
void Tapped(void* user) {
    auto* run = static_cast<WebRun*>(user);
    if (run->pausedByPage && !run->ended)
        ResumeFromPage(*run);
}

// A closed tab is a quit: behaviours hear of it (and save) before the page goes.
void CloseRequested(void* user) {
    auto* run = static_cast<WebRun*>(user);
    if (run->ended)
        return;
    App::Quit();
    run->engine.NotifyQuit();
    End(*run);
}

// A renderer on the current context, drawing every frame; its frame clock starts now.
Status StartRenderer(WebRun& run) {
    run.renderer = std::make_unique<GlRenderer>();
    const Status ready = run.renderer->Initialize(GlslTarget::WebGl2);
    if (!ready) {
        run.renderer.reset();
        return ready;
    }
    run.renderer->SetSurfaceSize(run.session.DrawableWidth(), run.session.DrawableHeight());
    run.renderer->SetWorldScale(run.scale.Scale());
    run.engine.Input().SetDisplaySize(run.session.DrawableWidth(), run.session.DrawableHeight());
    run.engine.Input().SetTouchScreen(heartrun_has_touch_screen() != 0);
    run.engine.AddOutput(*run.renderer);
    run.loop = std::make_unique<FrameLoop>(run.engine, &WebSession::WallSeconds);
    return Status::Ok();
}

// Without a context nothing can be drawn, so the game waits, as it does while the browser
// sends no frames for a hidden page.
void ContextLost(void* user) {
    auto* run = static_cast<WebRun*>(user);
    run->contextLost = true;
    // Its objects went with the context; released now, while GL calls on the lost context
    // do nothing, rather than on the new one, where they would be errors.
    if (run->renderer)
        run->engine.RemoveOutput(*run->renderer);
    run->loop.reset();
    run->renderer.reset();
    Log::Warning("render", "the WebGL2 context was lost; waiting for it to come back");
}

void ContextRestored(void* user) {
    auto* run = static_cast<WebRun*>(user);
    if (run->ended)
        return;
    const Status ready = StartRenderer(*run);
    if (!ready) {
        Log::Error("render", ready.Error());
        heartrun_report_state("error", ready.Error().c_str());
        run->ended = true;
        emscripten_cancel_main_loop();
        return;
    }
    run->contextLost = false;
    Log::Info("render", "the WebGL2 context is back");
}

// A slow device draws the world at fewer pixels rather than playing in slow motion.
void FollowFrameRate(WebRun& run) {
    if (run.heldScale > 0.0f)
        return;
    const double fps = run.loop->FramesPerSecond();
    if (fps <= 0.0)
        return;
    run.scale.AddSecond(1000.0 / fps);
    run.renderer->SetWorldScale(run.scale.Scale());
}

void Frame(void* user) {
    auto* run = static_cast<WebRun*>(user);
    if (run->ended || run->contextLost || !run->loop)
        return;
    if (run->session.SizeChanged())
        run->renderer->SetSurfaceSize(run->session.DrawableWidth(), run->session.DrawableHeight());
    run->loop->Step();
    // Play went on by another way (a level's own Resume): a later pause of the game's own must
    // not end with any tap.
    if (run->pausedByPage && !run->engine.IsPaused())
        run->pausedByPage = false;
    FollowScreenAwake(*run, ScreenAwake::Wanted());
    FollowSceneWait(*run);
    if (!run->drewFirstFrame) {
        run->drewFirstFrame = true;
        heartrun_report_first_frame();
    }
    if (run->loop->SecondClosed())
        FollowFrameRate(*run);
    if (run->stats && run->loop->SecondClosed()) {
        const RenderStats& s = run->renderer->Stats();
        std::printf(
            "[stats] %.1f fps, %.2f ms CPU per frame, %d draw calls, %d triangles, %d visible, %d culled, "
            "scale %.2f\n",
            run->loop->FramesPerSecond(), run->loop->MeanCpuMilliseconds(), s.drawCalls, s.triangles,
            s.visible, s.culled, run->renderer->WorldScale());
    }
    if (App::QuitRequested())
        End(*run);
}

}  // namespace

int RunWindowed(Engine& engine, const MediaOptions& options) {
    WebSaves::Install();
    Haptics::SetMotor(heartrun_vibrate);
    running = std::make_unique<WebRun>(engine);
    WebRun* run = running.get();
    const Status opened = run->session.Open("#canvas", engine.Input());
    if (!opened) {
        Log::Error("window", opened.Error());
        heartrun_report_state("error", opened.Error().c_str());
        running.reset();  // the engine goes when this returns
        return 1;
    }
    run->stats = options.stats;
    engine.SetSceneArrivedCheck(SceneArrived);
    const Status ready = StartRenderer(*run);
    if (!ready) {
        Log::Error("render", ready.Error());
        heartrun_report_state("error", ready.Error().c_str());
        running.reset();
        return 1;
    }
    run->session.SetFirstGestureAction(StartSound, run);
    run->session.SetTapAction(Tapped, run);
    run->session.SetCloseAction(CloseRequested, run);
    run->session.SetContextActions(ContextLost, ContextRestored, run);
    heartrun_report_state("running", "");
    // The browser's refresh paces the frames. This never returns: main's stack, and the
    // engine on it, stay as they are while the page lives.
    emscripten_set_main_loop_arg(Frame, run, 0, EM_TRUE);
    return 0;
}

int RunScreenshot(Engine&, const MediaOptions&, const std::string&, const std::function<int()>&) {
    Log::Error("screenshot", "screenshots are taken by the desktop program, not in the browser");
    return 1;
}

// What the page and its tests read or do, called from JavaScript.
extern "C" {

EMSCRIPTEN_KEEPALIVE double heartrun_web_frames() {
    return running != nullptr ? static_cast<double>(running->engine.FrameCount()) : 0.0;
}

EMSCRIPTEN_KEEPALIVE int heartrun_web_scene() {
    return running != nullptr ? running->engine.ActiveScene().Index() : -1;
}

EMSCRIPTEN_KEEPALIVE double heartrun_web_frame_ms() {
    return running != nullptr && running->loop ? running->loop->MeanCpuMilliseconds() : 0.0;
}

EMSCRIPTEN_KEEPALIVE double heartrun_web_fps() {
    return running != nullptr && running->loop ? running->loop->FramesPerSecond() : 0.0;
}

// The page is hidden, loses focus, or is put in the back/forward cache: save and pause.
EMSCRIPTEN_KEEPALIVE void heartrun_web_background() {
    if (running != nullptr)
        GoToBackground(*running);
}

// The page is being unloaded for good: the same as a closed tab.
EMSCRIPTEN_KEEPALIVE void heartrun_web_page_closing() {
    if (running != nullptr)
        running->session.OnCloseRequest();
}

EMSCRIPTEN_KEEPALIVE int heartrun_web_paused() {
    return running != nullptr && running->engine.IsPaused() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void heartrun_web_resume() {
    if (running != nullptr && !running->ended)
        ResumeFromPage(*running);
}

EMSCRIPTEN_KEEPALIVE double heartrun_web_render_scale() {
    return running != nullptr && running->renderer ? running->renderer->WorldScale() : 1.0;
}

// Holds the world's drawing scale at `scale` (0 < scale <= 1), or (0) lets the frame rate
// choose it again; for tests and pictures of what a slow device shows.
EMSCRIPTEN_KEEPALIVE void heartrun_web_hold_render_scale(double scale) {
    if (running == nullptr || !running->renderer)
        return;
    running->heldScale = scale > 0.0 && scale <= 1.0 ? static_cast<float>(scale) : 0.0f;
    running->renderer->SetWorldScale(running->heldScale > 0.0f ? running->heldScale : running->scale.Scale());
}

EMSCRIPTEN_KEEPALIVE double heartrun_web_pixel_ratio() {
    return running != nullptr ? running->session.PixelRatio() : 1.0;
}

// Game time: it stands still while paused.
EMSCRIPTEN_KEEPALIVE double heartrun_web_game_seconds() {
    return running != nullptr ? running->engine.Now() : 0.0;
}

EMSCRIPTEN_KEEPALIVE int heartrun_web_context_lost() {
    return running != nullptr && running->contextLost ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int heartrun_web_sound() {
    return running != nullptr && running->mixer.IsOpen() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int heartrun_web_display_width() {
    return Input::DisplayWidth();
}
EMSCRIPTEN_KEEPALIVE int heartrun_web_display_height() {
    return Input::DisplayHeight();
}

// A press of the interface button on the object of that name, as a script's `press` does;
// 0 when the active scene has no such object.
EMSCRIPTEN_KEEPALIVE int heartrun_web_press(const char* objectName) {
    if (running == nullptr || objectName == nullptr)
        return 0;
    SceneObject* object = running->engine.ActiveScene().Find(objectName);
    if (object == nullptr)
        return 0;
    running->engine.QueuePress(*object);
    return 1;
}

// 1 when the active scene has an active object of that name (what the player can see).
EMSCRIPTEN_KEEPALIVE int heartrun_web_object_active(const char* objectName) {
    if (running == nullptr || objectName == nullptr)
        return 0;
    SceneObject* object = running->engine.ActiveScene().Find(objectName);
    return object != nullptr && object->IsActive() ? 1 : 0;
}

// One side of the on-screen rectangle of the active interface element on the object of that
// name, in display pixels from the top-left (0 min x, 1 min y, 2 max x, 3 max y); -1 when
// no such element is laid out. For tests that tap what a player would tap.
EMSCRIPTEN_KEEPALIVE double heartrun_web_rect(const char* objectName, int side) {
    if (running == nullptr || objectName == nullptr || side < 0 || side > 3)
        return -1.0;
    std::vector<UiElement> elements;
    const InputState& input = running->engine.Input();
    UiLayout::Build(running->engine.ActiveScene(), input.DisplayWidth(), input.DisplayHeight(), elements,
                    input.Insets());
    for (const UiElement& element : elements) {
        if (element.object == nullptr || element.object->Name() != objectName)
            continue;
        const float sides[] = {element.rect.min.x, element.rect.min.y, element.rect.max.x,
                               element.rect.max.y};
        return sides[side];
    }
    return -1.0;
}

// The text of the label on the active object of that name ("" when there is none).
EMSCRIPTEN_KEEPALIVE const char* heartrun_web_label(const char* objectName) {
    if (running == nullptr || objectName == nullptr)
        return "";
    SceneObject* object = running->engine.ActiveScene().Find(objectName);
    const TextLabel* label = object != nullptr ? object->GetComponent<TextLabel>() : nullptr;
    return label != nullptr ? label->Text().c_str() : "";
}
}
