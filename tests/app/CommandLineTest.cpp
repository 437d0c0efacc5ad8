#include <gtest/gtest.h>
#include <iterator>

#include "app/CommandLine.h"

TEST(CommandLine, ReadsEveryOption) {
    // --fps=30 is one word while the other values are words of their own, so both spellings pass
    // through here. --headless has to be among the words: without it --script is refused.
    const Result<RunOptions> parsed = ParseCommandLine(
        {"--headless", "--scene",  "3",      "--script",   "run.txt",      "--seconds", "12.5",
         "--fps=30",   "--report", "-",      "--data-dir", "/tmp/d",       "--assets",  "other",
         "--window",   "800x600",  "--seed", "42",         "--debug-draw", "--stats"});
    ASSERT_TRUE(parsed.IsOk()) << parsed.Error();
    const RunOptions& o = *parsed;
    EXPECT_EQ(o.mode, RunOptions::Mode::Headless);
    EXPECT_EQ(o.scene, 3);
    EXPECT_EQ(o.scriptFile, "run.txt");
    EXPECT_DOUBLE_EQ(o.seconds, 12.5);
    EXPECT_DOUBLE_EQ(o.fps, 30.0);
    EXPECT_EQ(o.reportFile, "-");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assetsDir, "other");
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    // 0 is an accepted seed, so a seed of 0 and no seed can only be told apart by this flag.
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_TRUE(o.debugDraw);
    EXPECT_TRUE(o.stats);
}

TEST(CommandLine, ReadsTheSafeAreaAsFourSidesOfWholePixels) {
    const Result<RunOptions> none = ParseCommandLine({});
    ASSERT_TRUE(none.IsOk());
    EXPECT_EQ(std::vector<int>(std::begin(none->safeArea), std::end(none->safeArea)),
              (std::vector<int>{0, 0, 0, 0}))
        << "the desktop has none";
    const Result<RunOptions> phone = ParseCommandLine({"--safe-area", "47,0,34,2"});
    ASSERT_TRUE(phone.IsOk()) << phone.Error();
    EXPECT_EQ(std::vector<int>(std::begin(phone->safeArea), std::end(phone->safeArea)),
              (std::vector<int>{47, 0, 34, 2}));
    for (const char* bad : {"47,0,34", "47,0,34,0,1", "a,b,c,d", "-1,0,0,0", "1.5,0,0,0", "47,,34,0", ""}) {
        const Result<RunOptions> refused = ParseCommandLine({"--safe-area", bad});
        ASSERT_FALSE(refused.IsOk()) << bad;
        EXPECT_NE(refused.Error().find("top,right,bottom,left"), std::string::npos) << refused.Error();
    }
}

TEST(CommandLine, ChoosesTheKindOfRun) {
    struct Case {
        std::vector<std::string> args;
        RunOptions::Mode mode;
    };
    const Case cases[] = {
        {{}, RunOptions::Mode::Play},
        {{"--scene", "2", "--fullscreen"}, RunOptions::Mode::Play},
        {{"--version"}, RunOptions::Mode::Version},
        {{"--help"}, RunOptions::Mode::Help},
        {{"--check-scenes"}, RunOptions::Mode::CheckScenes},
        {{"--screenshot", "a.png", "--seconds", "1"}, RunOptions::Mode::Screenshot},
        {{"--headless", "--seconds", "1"}, RunOptions::Mode::Headless},
        {{"--headless", "--seconds", "1", "--audio-out", "run.wav"}, RunOptions::Mode::Headless},
        {{"--screenshot", "a.png", "--seconds", "1", "--audio-out=run.wav"}, RunOptions::Mode::Screenshot},
        {{"save", "show", "x.data"}, RunOptions::Mode::SaveShow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.args.size() << " words, first " << (c.args.empty() ? "-" : c.args[0]));
        const Result<RunOptions> parsed = ParseCommandLine(c.args);
        ASSERT_TRUE(parsed.IsOk()) << parsed.Error();
        EXPECT_EQ(parsed->mode, c.mode);
    }
    EXPECT_EQ(ParseCommandLine({"--headless", "--seconds", "1", "--audio-out", "a/run.wav"})->audioOutFile,
              "a/run.wav");
    EXPECT_EQ(ParseCommandLine({"--headless", "--seconds", "1"})->audioOutFile, "")
        << "no sound file unless asked";
    EXPECT_EQ(ParseCommandLine({})->maxFps, 60);
    EXPECT_EQ(ParseCommandLine({"--max-fps", "144"})->maxFps, 144);
    EXPECT_EQ(ParseCommandLine({"save", "show", "x.data"})->saveShowArgs,
              (std::vector<std::string>{"x.data"}));
}

TEST(CommandLine, SaysWhatIsAcceptedForABadWord) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--fly"}, "unknown option --fly; accepted: --scene N, --data-dir DIR"},
        {{"--fly"}, "; or: save show [--data-dir DIR] [FILE]; or: solve --scene N ..."},
        {{"level1"}, "unexpected word \"level1\"; accepted:"},
        {{"--scene"}, "--scene needs a scene index from 0 to 99"},
        {{"--scene", "x"}, "--scene needs a scene index from 0 to 99"},
        {{"--scene", "100"}, "--scene needs a scene index from 0 to 99"},
        {{"--window", "800"}, "--window needs a size such as 540x960"},
        {{"--headless", "--fps", "5", "--seconds", "1"}, "--fps needs a frame rate from 10 to 10000"},
        {{"--headless", "--seconds", "-1"}, "--seconds needs a number of seconds above 0"},
        {{"--headless", "--seconds", "1e8"},
         "--seconds needs a number of seconds above 0 and at most 10000000"},
        {{"--headless", "--seconds", "0x10"}, "--seconds needs a number of seconds above 0"},
        {{"--headless", "--seconds", "inf"}, "--seconds needs a number of seconds above 0"},
        {{"--seed", "-3"}, "--seed needs a whole number 0 or more"},
        {{"--max-fps", "5"}, "--max-fps needs a whole number of frames a second from 10 to 1000"},
        {{"--max-fps", "60.5"}, "--max-fps needs a whole number of frames a second from 10 to 1000"},
        {{"--script", "a.txt"}, "--script belongs to a run without a window: add --headless"},
        {{"--headless"}, "a run without a window needs an end"},
        {{"--screenshot", "a.jpg"}, "--screenshot needs a file name ending in .png"},
        {{"--headless", "--screenshot", "a.png", "--seconds", "1"}, "choose one"},
        {{"--headless", "--seconds", "1", "--audio-out", "run.mp3"},
         "--audio-out needs a file name ending in .wav"},
        {{"--headless", "--seconds", "1", "--audio-out"}, "--audio-out needs a file name ending in .wav"},
        {{"--audio-out", "run.wav", "--seconds", "1"}, "--audio-out belongs to a run without a window"},
        {{"save", "load"}, "accepted: save show [--data-dir DIR] [FILE]"},
        {{"--fullscreen=yes"}, "unknown option --fullscreen=yes"},
        // Outside bytes are shown escaped and cut, never as they are.
        {{"--\x1b[2J\x01"}, "unknown option --\\x1b[2J\\x01; accepted:"},
        {{"level\xff"}, "unexpected word \"level\\xff\"; accepted:"},
        {{std::string(5000, 'w')},
         "unexpected word "
         "\"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww\"... "
         "(5000 bytes); accepted:"},
        {{"--headless", "--seconds", "1\n2"}, "(\"1\\n2\" given)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Result<RunOptions> parsed = ParseCommandLine(c.args);
        ASSERT_FALSE(parsed.IsOk());
        EXPECT_NE(parsed.Error().find(c.message), std::string::npos) << parsed.Error();
    }
}
