#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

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
    "[--data-dir DIR] [FILE]; or: solve --scene N ...";

// Both bounds are inclusive. The result is written on success alone, so a refused text leaves the
// caller's number as it was.
bool ParseInt(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would make
    // a good number look bad.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The end pointer must rest on the terminator: for "12x" it stops at the x, and the text is
    // refused.
    if (errno != 0 || end == nullptr || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool ParseUnsigned(const std::string& text, std::uint64_t& out) {
    // strtoull accepts a minus sign and wraps the value, so "-1" would come back as
    // 18446744073709551615; signs are turned away before it runs.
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

// Each reader below answers true when the option was one of its own and is taken, false when
// it belongs to another reader, and a failure when its value is bad.
Result<bool> Refuse(const std::string& message) {
    return Result<bool>::Fail(message);
}

// What the words ask for besides the options' values: which kind of run it is.
struct RunKind {
    bool headless = false;
    bool checkScenes = false;
    bool levels = false;
    bool version = false;
    bool help = false;
    std::string headlessOnlyFlag;  // the last option that means nothing without --headless or --screenshot
};

// Where the game plays from: the scene, the folders, the random seed.
Result<bool> ReadPlaceOption(OptionWord& option, RunOptions& options) {
    const std::string& flag = option.Flag();
    std::string value;
    if (flag == "--scene") {
        long long n = 0;
        if (!option.TakeValue(value) || !ParseInt(value, 0, 99, n))
            return Refuse("--scene needs a scene index from 0 to 99");
        options.scene = static_cast<int>(n);
    } else if (flag == "--data-dir") {
        if (!option.TakeValue(value) || value.empty())
            return Refuse("--data-dir needs a folder");
        options.dataDir = value;
    } else if (flag == "--assets") {
        if (!option.TakeValue(value) || value.empty())
            return Refuse("--assets needs a folder");
        options.assetsDir = value;
    } else if (flag == "--seed") {
        if (!option.TakeValue(value) || !ParseUnsigned(value, options.seed))
            return Refuse("--seed needs a whole number 0 or more");
        options.hasSeed = true;
    } else {
        return false;
    }
    return true;
}

// "WxH", 16 to 16384 pixels a side.
bool ParseWindowSize(const std::string& text, RunOptions& options) {
    long long w = 0;
    long long h = 0;
    const std::size_t at = text.find('x');
    if (at == std::string::npos || !ParseInt(text.substr(0, at), 16, 16384, w) ||
        !ParseInt(text.substr(at + 1), 16, 16384, h))
        return false;
    options.windowWidth = static_cast<int>(w);
    options.windowHeight = static_cast<int>(h);
    return true;
}

// How the window looks and paces itself.
Result<bool> ReadWindowOption(OptionWord& option, RunOptions& options) {
    const std::string& flag = option.Flag();
    const bool bare = !option.HasInlineValue();
    std::string value;
    if (flag == "--window") {
        if (!option.TakeValue(value))
            return Refuse("--window needs a size such as 540x960");
        if (!ParseWindowSize(value, options))
            return Refuse("--window needs a size such as 540x960 (16 to 16384 pixels a side)");
    } else if (flag == "--safe-area") {
        if (!option.TakeValue(value) || !ParseSafeArea(value, options.safeArea))
            return Refuse(
                "--safe-area needs four sides in window pixels, top,right,bottom,left, such as 47,0,34,0");
    } else if (flag == "--max-fps") {
        long long fps = 0;
        if (!option.TakeValue(value) || !ParseInt(value, 10, 1000, fps))
            return Refuse("--max-fps needs a whole number of frames a second from 10 to 1000");
        options.maxFps = static_cast<int>(fps);
    } else if (flag == "--fullscreen" && bare) {
        options.fullscreen = true;
    } else if (flag == "--stats" && bare) {
        options.stats = true;
    } else if (flag == "--debug-draw" && bare) {
        options.debugDraw = true;
    } else {
        return false;
    }
    return true;
}

// What a run without a window reads and writes.
Result<bool> ReadRunOption(OptionWord& option, RunOptions& options, RunKind& kind) {
    const std::string& flag = option.Flag();
    std::string value;
    if (flag == "--script") {
        if (!option.TakeValue(value) || value.empty())
            return Refuse("--script needs a file");
        options.scriptFile = value;
    } else if (flag == "--seconds") {
        if (!option.TakeValue(value) || !ParseFiniteNumber(value, options.seconds) ||
            options.seconds <= 0.0 || options.seconds > RunOptions::MaxSeconds) {
            return Refuse("--seconds needs a number of seconds above 0 and at most 10000000 (" +
                          std::string(value.empty() ? "nothing" : QuotedInput::Of(value)) + " given)");
        }
        return true;
    } else if (flag == "--fps") {
        // The engine counts a frame longer than 0.1 s as 0.1 s, so slower rates would not
        // simulate the time they claim.
        if (!option.TakeValue(value) || !ParseFiniteNumber(value, options.fps) || options.fps < 10.0 ||
            options.fps > 10000.0) {
            return Refuse("--fps needs a frame rate from 10 to 10000");
        }
    } else if (flag == "--report") {
        if (!option.TakeValue(value) || value.empty())
            return Refuse("--report needs a file, or - for standard output");
        options.reportFile = value;
    } else if (flag == "--screenshot") {
        if (!option.TakeValue(value) || !value.ends_with(".png"))
            return Refuse("--screenshot needs a file name ending in .png");
        options.screenshotFile = value;
        return true;
    } else if (flag == "--audio-out") {
        if (!option.TakeValue(value) || !value.ends_with(".wav") || value.size() <= 4)
            return Refuse("--audio-out needs a file name ending in .wav");
        options.audioOutFile = value;
    } else {
        return false;
    }
    kind.headlessOnlyFlag = flag;
    return true;
}

// The words that choose the kind of run; none takes a value.
bool ReadKindOption(const OptionWord& option, RunKind& kind) {
    static constexpr std::pair<std::string_view, bool RunKind::*> Words[] = {
        {"--headless", &RunKind::headless}, {"--check-scenes", &RunKind::checkScenes},
        {"--levels", &RunKind::levels},     {"--version", &RunKind::version},
        {"--help", &RunKind::help},         {"-h", &RunKind::help},
    };
    if (option.HasInlineValue())
        return false;
    for (const auto& [word, chosen] : Words) {
        if (option.Flag() == word) {
            kind.*chosen = true;
            return true;
        }
    }
    return false;
}

Result<bool> ReadOption(OptionWord& option, RunOptions& options, RunKind& kind) {
    Result<bool> taken = ReadPlaceOption(option, options);
    if (taken && !*taken)
        taken = ReadWindowOption(option, options);
    if (taken && !*taken)
        taken = ReadRunOption(option, options, kind);
    if (taken && !*taken)
        taken = ReadKindOption(option, kind);
    return taken;
}

Status ChooseMode(const RunKind& kind, RunOptions& options) {
    if (kind.help) {
        options.mode = RunOptions::Mode::Help;
    } else if (kind.version) {
        options.mode = RunOptions::Mode::Version;
    } else if (kind.checkScenes) {
        options.mode = RunOptions::Mode::CheckScenes;
    } else if (kind.levels) {
        options.mode = RunOptions::Mode::Levels;
    } else if (!options.screenshotFile.empty()) {
        if (kind.headless)
            return Status::Fail("--screenshot and --headless are two kinds of run; choose one");
        options.mode = RunOptions::Mode::Screenshot;
    } else if (kind.headless) {
        options.mode = RunOptions::Mode::Headless;
    } else if (!kind.headlessOnlyFlag.empty()) {
        return Status::Fail(kind.headlessOnlyFlag +
                            " belongs to a run without a window: add --headless (or --screenshot FILE.png)");
    }
    const bool windowless =
        options.mode == RunOptions::Mode::Headless || options.mode == RunOptions::Mode::Screenshot;
    if (windowless && options.scriptFile.empty() && options.seconds <= 0.0)
        return Status::Fail(
            "a run without a window needs an end: --script FILE (ending with quit) or --seconds S");
    return Status::Ok();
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
    RunKind kind;
    for (std::size_t i = 0; i < args.size(); ++i) {
        OptionWord option(args, i);
        const Result<bool> taken = ReadOption(option, options, kind);
        if (!taken)
            return Fail(taken.Error());
        if (*taken)
            continue;
        if (option.Flag().starts_with("-"))
            return Fail("unknown option " + QuotedInput::Bare(option.Word()) + "; " + Accepted);
        return Fail("unexpected word " + QuotedInput::Of(option.Word()) + "; " + Accepted);
    }
    if (const Status chosen = ChooseMode(kind, options); !chosen)
        return Fail(chosen.Error());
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
