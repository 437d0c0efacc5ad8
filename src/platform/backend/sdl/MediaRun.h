#pragma once

#include <functional>
#include <string>

class Engine;

struct MediaOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool stats = false;  // print frame time, draw calls and triangles
    // Frames a second at most when the display does not pace the swaps (no vsync, the offscreen
    // driver): an unpaced loop spins at thousands of frames and the GL driver queues their work.
    int maxFps = 60;
    std::string title = "heartrun";
    // An OpenGL ES 3.0 context with the WebGL2 shader dialect, to check on the desktop what the
    // browser build will run. Also switched on by HEARTRUN_GLES=1 in the environment.
    bool gles = false;
};

// Opens the window (GL 3.3 core, vsync, sound) and runs the engine's frames with the real
// frame time until the window closes, the game quits or the process is asked to end
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT); the quit notice reaches the behaviours first. The engine's scene (and
// scene source) must be set up. Returns the exit code: 0, or 1 when no window or GL context could be made.
[[nodiscard]] int RunWindowed(Engine& engine, const MediaOptions& options);

// Renders offscreen with no window system: makes a GL context through SDL's offscreen
// driver, lets `runFrames` run the engine's frames as the headless runner does (it returns
// that run's exit code), then draws the final frame and writes it to `pngPath`. Returns
// runFrames' code, or 1 when the context or the file could not be made.
[[nodiscard]] int RunScreenshot(Engine& engine, const MediaOptions& options, const std::string& pngPath,
                                const std::function<int()>& runFrames);
