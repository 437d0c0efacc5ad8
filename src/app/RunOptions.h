#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the command line asked for.
struct RunOptions {
    enum class Mode { Play, Headless, Screenshot, CheckScenes, Levels, SaveShow, Version, Help };
    Mode mode = Mode::Play;

    int scene = 0;
    std::string dataDir;    // empty: the platform's data folder
    std::string assetsDir;  // empty: the built-in assets folder
    int windowWidth = 540;
    int windowHeight = 960;
    // What a phone's status bar, notch and home bar would cover, in window pixels: top, right,
    // bottom, left. The desktop has none.
    int safeArea[4] = {0, 0, 0, 0};
    bool fullscreen = false;
    bool stats = false;
    int maxFps = 60;  // the windowed game's cap when the display does not pace it
    bool debugDraw = false;
    bool hasSeed = false;
    std::uint64_t seed = 0;

    // Headless and screenshot runs.
    std::string scriptFile;
    double seconds = 0.0;                      // 0: no time limit
    static constexpr double MaxSeconds = 1e7;  // 116 days of game time: more is a slip, not a run
    double fps = 60.0;
    std::string reportFile;  // "-": standard output; empty: no report
    std::string screenshotFile;
    std::string audioOutFile;  // the mix as a WAV file; empty: none

    std::vector<std::string> saveShowArgs;  // the words after "save show"
};
