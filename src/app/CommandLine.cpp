#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/OptionWord.h"
#include "app/ParseNumber.h"
#include "platform/core/QuotedInput.h"

namespace {

constexpr const char* Accepted =
    "accepted: --scene N, --data-dir DIR, --assets DIR, --window WxH, --safe-area T,R,B,L, --fullscreen, "
    "--stats, "
    "--max-fps N, "
    "--debug-draw, --seed N, --version, --help, --check-scenes, --levels, --headless, --script FILE, "
    "--seconds S, --fps F, --report FILE, --screenshot FILE.png, --audio-out FILE.wav; or: save show "
    "[--data-dir DIR] [FILE]";

bool ParseInt(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool ParseUnsigned(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0')
        return false;
    out = value;
    return true;
}

// "T,R,B,L": four whole numbers of pixels, 0 to 4096 each.
bool ParseSafeArea(const std::string& text, int (&sides)[4]) {
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = text.find(',', start);
        if ((comma == std::string::npos) != (i == 3))
            return false;
        long long side = 0;
        if (!ParseInt(text.substr(start, comma == std::string::npos ? text.npos : comma - start), 0, 4096,
                      side))
            return false;
        sides[i] = static_cast<int>(side);
        start = comma + 1;
    }
    return true;
}

Result<RunOptions> Fail(const std::string& message) {
    return Result<RunOptions>::Fail(message);
}

}  // namespace

Result<RunOptions> ParseCommandLine(const std::vector<std::string>& args) {
    RunOptions options;
    if (!args.empty() && args[0] == "save") {
        if (args.size() < 2 || args[1] != "show")
            return Fail("unknown command \"save\"; accepted: save show [--data-dir DIR] [FILE]");
        options.mode = RunOptions::Mode::SaveShow;
        options.saveShowArgs.assign(args.begin() + 2, args.end());
        return options;
    }
    bool headless = false;
    bool checkScenes = false;
    bool levels = false;
    bool version = false;
    bool help = false;
    bool headlessOnly = false;  // a flag that means nothing without --headless or --screenshot
    std::string headlessFlag;
    for (std::size_t i = 0; i < args.size(); ++i) {
        OptionWord option(args, i);
        const std::string& flag = option.Flag();
        const std::string& word = option.Word();
        std::string value;
        auto takeValue = [&]() { return option.TakeValue(value); };
        auto noValue = [&]() { return !option.HasInlineValue(); };

        if (flag == "--scene") {
            long long n = 0;
            if (!takeValue() || !ParseInt(value, 0, 99, n))
                return Fail("--scene needs a scene index from 0 to 99");
            options.scene = static_cast<int>(n);
        } else if (flag == "--data-dir") {
            if (!takeValue() || value.empty())
                return Fail("--data-dir needs a folder");
            options.dataDir = value;
        } else if (flag == "--assets") {
            if (!takeValue() || value.empty())
                return Fail("--assets needs a folder");
            options.assetsDir = value;
        } else if (flag == "--window") {
            long long w = 0;
            long long h = 0;
            if (!takeValue())
                return Fail("--window needs a size such as 540x960");
            const std::size_t at = value.find('x');
            if (at == std::string::npos || !ParseInt(value.substr(0, at), 16, 16384, w) ||
                !ParseInt(value.substr(at + 1), 16, 16384, h)) {
                return Fail("--window needs a size such as 540x960 (16 to 16384 pixels a side)");
            }
            options.windowWidth = static_cast<int>(w);
            options.windowHeight = static_cast<int>(h);
        } else if (flag == "--safe-area") {
            if (!takeValue() || !ParseSafeArea(value, options.safeArea))
                return Fail(
                    "--safe-area needs four sides in window pixels, top,right,bottom,left, such as "
                    "47,0,34,0");
        } else if (flag == "--fullscreen" && noValue()) {
            options.fullscreen = true;
        } else if (flag == "--stats" && noValue()) {
            options.stats = true;
        } else if (flag == "--max-fps") {
            long long fps = 0;
            if (!takeValue() || !ParseInt(value, 10, 1000, fps))
                return Fail("--max-fps needs a whole number of frames a second from 10 to 1000");
            options.maxFps = static_cast<int>(fps);
        } else if (flag == "--debug-draw" && noValue()) {
            options.debugDraw = true;
        } else if (flag == "--seed") {
            if (!takeValue() || !ParseUnsigned(value, options.seed))
                return Fail("--seed needs a whole number 0 or more");
            options.hasSeed = true;
        } else if (flag == "--version" && noValue()) {
            version = true;
        } else if ((flag == "--help" || flag == "-h") && noValue()) {
            help = true;
        } else if (flag == "--check-scenes" && noValue()) {
            checkScenes = true;
        } else if (flag == "--levels" && noValue()) {
            levels = true;
        } else if (flag == "--headless" && noValue()) {
            headless = true;
        } else if (flag == "--script") {
            if (!takeValue() || value.empty())
                return Fail("--script needs a file");
            options.scriptFile = value;
            headlessOnly = true;
            headlessFlag = "--script";
        } else if (flag == "--seconds") {
            if (!takeValue() || !ParseFiniteNumber(value, options.seconds) || options.seconds <= 0.0 ||
                options.seconds > RunOptions::MaxSeconds) {
                return Fail("--seconds needs a number of seconds above 0 and at most 10000000 (" +
                            std::string(value.empty() ? "nothing" : QuotedInput::Of(value)) + " given)");
            }
        } else if (flag == "--fps") {
            // The engine counts a frame longer than 0.1 s as 0.1 s, so slower rates would not
            // simulate the time they claim.
            if (!takeValue() || !ParseFiniteNumber(value, options.fps) || options.fps < 10.0 ||
                options.fps > 10000.0) {
                return Fail("--fps needs a frame rate from 10 to 10000");
            }
            headlessOnly = true;
            headlessFlag = "--fps";
        } else if (flag == "--report") {
            if (!takeValue() || value.empty())
                return Fail("--report needs a file, or - for standard output");
            options.reportFile = value;
            headlessOnly = true;
            headlessFlag = "--report";
        } else if (flag == "--screenshot") {
            if (!takeValue() || value.empty())
                return Fail("--screenshot needs a file name ending in .png");
            if (!value.ends_with(".png"))
                return Fail("--screenshot needs a file name ending in .png");
            options.screenshotFile = value;
        } else if (flag == "--audio-out") {
            if (!takeValue() || !value.ends_with(".wav") || value.size() <= 4)
                return Fail("--audio-out needs a file name ending in .wav");
            options.audioOutFile = value;
            headlessOnly = true;
            headlessFlag = "--audio-out";
        } else if (flag.starts_with("-")) {
            return Fail("unknown option " + QuotedInput::Bare(word) + "; " + Accepted);
        } else {
            return Fail("unexpected word " + QuotedInput::Of(word) + "; " + Accepted);
        }
    }
    if (help) {
        options.mode = RunOptions::Mode::Help;
    } else if (version) {
        options.mode = RunOptions::Mode::Version;
    } else if (checkScenes) {
        options.mode = RunOptions::Mode::CheckScenes;
    } else if (levels) {
        options.mode = RunOptions::Mode::Levels;
    } else if (!options.screenshotFile.empty()) {
        if (headless)
            return Fail("--screenshot and --headless are two kinds of run; choose one");
        options.mode = RunOptions::Mode::Screenshot;
    } else if (headless) {
        options.mode = RunOptions::Mode::Headless;
    } else if (headlessOnly) {
        return Fail(headlessFlag +
                    " belongs to a run without a window: add --headless (or --screenshot FILE.png)");
    }
    if (options.mode == RunOptions::Mode::Headless || options.mode == RunOptions::Mode::Screenshot) {
        if (options.scriptFile.empty() && options.seconds <= 0.0) {
            return Fail(
                "a run without a window needs an end: --script FILE (ending with quit) or --seconds S");
        }
    }
    return options;
}

bool AsksForHelp(const std::vector<std::string>& args) {
    if (args.empty() || (args[0] != "solve" && args[0] != "save"))
        return false;
    return std::any_of(args.begin() + 1, args.end(),
                       [](const std::string& word) { return word == "--help" || word == "-h"; });
}

std::string UsageText() {
    return "usage:\n"
           "  heartrun [--scene N] [--data-dir DIR] [--assets DIR] [--window WxH] [--safe-area T,R,B,L]\n"
           "           [--fullscreen]\n"
           "           [--stats] [--max-fps N] [--debug-draw] [--seed N]\n"
           "      play, from the main menu unless --scene says otherwise\n"
           "  heartrun --headless --scene N --script FILE [--seconds S] [--fps F] [--report FILE]\n"
           "           [--audio-out FILE.wav]\n"
           "      play by script without a window or sound, F frames a second of game time (60);\n"
           "      stops at the script's quit, after S seconds, or when the game quits; the report\n"
           "      is JSON (- for standard output); --audio-out writes the mix as it would sound\n"
           "      (16-bit mono PCM at 22050 Hz, the first hour at most)\n"
           "  heartrun --screenshot FILE.png [the options of --headless]\n"
           "      the same run, rendered offscreen; the last frame is written to FILE.png\n"
           "  heartrun --check-scenes [--assets DIR]\n"
           "      checks every scene in the index and every template; lists each problem, exit 2 on any\n"
           "  heartrun --levels\n"
           "      prints the level table as JSON (the scene generators read it)\n"
           "  heartrun save show [--data-dir DIR] [FILE]\n"
           "      prints a save file's members as JSON (without FILE: the save in the data folder)\n"
           "  heartrun solve --scene N [--goal finish|hearts|black-heart] [--out FILE] [--report FILE]\n"
           "                [--script FILE] [--besides FILE]... [--horizon S] [--seed N] [--assets DIR]\n"
           "                [--data-dir DIR]\n"
           "      searches the level for a steering line\n"
           "  heartrun solve --scene N --players N [--profile weak|novice|expert] [--seed N] [--jobs N]\n"
           "                [--report FILE] [--assets DIR] [--data-dir DIR]\n"
           "      plays the level with simulated players\n"
           "  heartrun --version | --help\n"
           "exit codes: 0 done, 1 failed to run, 2 bad command line, scene or script\n";
}
