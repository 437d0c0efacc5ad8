#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#include "../menu/LoadedMenu.h"
#include "platform/core/App.h"
#include "platform/core/Files.h"
#include "platform/core/JsonObjectFile.h"
#include "platform/core/Log.h"
#include "platform/effects/ParticleEffect.h"
#include "settings/Settings.h"
#include "support/TestFolder.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Looks only at what the log still holds in its ring, which SetUp empties, so a match comes from
// the current test.
bool Logged(LogLevel level, const std::string& part) {
    for (const LogEntry& e : Log::Recent()) {
        if (e.level == level && e.message.find(part) != std::string::npos)
            return true;
    }
    return false;
}

// A data folder of the test's own, with the store forgotten so that it reads this folder.
class SettingsFolder : public testing::Test {
protected:
    // The folder must be set and the store forgotten before a test reads any setting; otherwise
    // values loaded earlier would answer. Clearing the ring makes the warning counts start from
    // zero.
    void SetUp() override {
        folder = FreshTestFolder("settings");
        App::SetDataFolder(folder);
        Settings::Forget();
        Log::ClearRing();
        Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        // Drops the values read from this test's folder so they do not carry over into whatever
        // test runs next.
        Settings::Forget();
        Log::SetEchoToStderr(true);
    }
    [[nodiscard]] std::string Path() const { return folder + "/settings.json"; }
    [[nodiscard]] static JsonObjectFile Stored(const std::string& path) {
        // A failed read is recorded as a test failure but still returns an empty object, because a
        // fatal gtest assertion cannot be used in a function that returns a value.
        Result<JsonObjectFile> file = JsonObjectFile::Read(path, Settings::MaxFileBytes);
        EXPECT_TRUE(file.IsOk()) << file.Error();
        return file ? *file : JsonObjectFile{};
    }
    std::string folder;
};

TEST_F(SettingsFolder, AMissingFileGivesTheDefaultsQuietlyAndWritesNothing) {
    EXPECT_FLOAT_EQ(Settings::MusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Settings::EffectsVolume(), 1.0f);
    EXPECT_FALSE(Settings::Muted());
    EXPECT_FALSE(Settings::ReducedMotion());
    EXPECT_FALSE(Settings::ColourSafe());
    EXPECT_TRUE(Settings::Vibration());
    EXPECT_EQ(Log::CountOf(LogLevel::Warning), 0u);
    EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(SettingsFolder, ChangesAreStoredAtOnceUnderTheirKeysAndKeepUnknownKeys) {
    // One step down takes 0.5 to 0.4. The effects volume is absent here, yet is expected in the
    // stored file at its default of 1.0. The unknown key must keep its content, though its inner
    // spacing may be tightened.
    WriteFile(Path(), R"({"future": {"a": [1, 2]}, "musicVolume": 0.5, "vibration": false})");
    ASSERT_TRUE(Settings::StepMusic(-1).IsOk());
    ASSERT_TRUE(Settings::SetColourSafe(true).IsOk());

    const JsonObjectFile stored = Stored(Path());
    EXPECT_EQ(stored.Number("musicVolume"), 0.4);
    EXPECT_EQ(stored.Number("effectsVolume"), 1.0);
    EXPECT_EQ(stored.Bool("colourSafe"), true);
    EXPECT_EQ(stored.Bool("vibration"), false);
    EXPECT_NE(ReadFile(Path()).find(R"("future": {"a":[1,2]})"), std::string::npos) << ReadFile(Path());

    // From here on the values have to come from the file, which proves that the changes were
    // written and not merely remembered.
    Settings::Forget();
    EXPECT_FLOAT_EQ(Settings::MusicVolume(), 0.4f);
    EXPECT_TRUE(Settings::ColourSafe());
    EXPECT_FALSE(Settings::Vibration());
}

TEST_F(SettingsFolder, KeepingTheRunnerAtTheBottomIsOffAndUnwrittenUntilChosen) {
    EXPECT_FALSE(Settings::KeepRunnerAtBottom());
    ASSERT_TRUE(Settings::SetMuted(true).IsOk());
    EXPECT_FALSE(Stored(Path()).Has("keepRunnerAtBottom"))
        << "a file of someone who never chose it stays as it was";
    EXPECT_EQ(Settings::StoredJson().find("keepRunnerAtBottom"), std::string::npos);

    ASSERT_TRUE(Settings::SetKeepRunnerAtBottom(true).IsOk());
    EXPECT_EQ(Stored(Path()).Bool("keepRunnerAtBottom"), true);
    Settings::Forget();
    EXPECT_TRUE(Settings::KeepRunnerAtBottom());
    ASSERT_TRUE(Settings::SetKeepRunnerAtBottom(false).IsOk());
    EXPECT_EQ(Stored(Path()).Bool("keepRunnerAtBottom"), false) << "once chosen, kept in the file";

    WriteFile(Path(), R"({"keepRunnerAtBottom": "yes"})");
    Settings::Forget();
    EXPECT_FALSE(Settings::KeepRunnerAtBottom());
    EXPECT_TRUE(Logged(LogLevel::Warning, "keepRunnerAtBottom is not true or false"));
}

TEST_F(SettingsFolder, VolumesMoveInTenthsBetweenSilenceAndFull) {
    // The volume starts at 10 steps, so three steps up stay at 10. Seven down then give 3, and
    // five more stop at 0 instead of reaching -2. A step against either limit still reports
    // success.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Settings::StepEffects(1).IsOk());
    EXPECT_EQ(Settings::EffectsSteps(), 10);
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(Settings::StepEffects(-1).IsOk());
    EXPECT_EQ(Settings::EffectsSteps(), 3);
    EXPECT_FLOAT_EQ(Settings::EffectsVolume(), 0.3f);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Settings::StepEffects(-1).IsOk());
    EXPECT_EQ(Settings::EffectsSteps(), 0);
    EXPECT_EQ(Stored(Path()).Number("effectsVolume"), 0.0);
}

TEST_F(SettingsFolder, MutingSilencesBothAndUnmutingGivesTheVolumesBack) {
    ASSERT_TRUE(Settings::StepMusic(-3).IsOk());
    // Muting hides the volumes without altering them: both read 0.0 while the file keeps the music
    // at 0.7, which is 10 steps less 3. That stored number is what unmuting brings back, even
    // after a reload.
    ASSERT_TRUE(Settings::SetMuted(true).IsOk());
    EXPECT_FLOAT_EQ(Settings::MusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(Settings::EffectsVolume(), 0.0f);
    EXPECT_EQ(Stored(Path()).Number("musicVolume"), 0.7);

    Settings::Forget();
    ASSERT_TRUE(Settings::SetMuted(false).IsOk());
    EXPECT_FLOAT_EQ(Settings::MusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(Settings::EffectsVolume(), 1.0f);
}

TEST_F(SettingsFolder, AnUnusableFileGivesTheDefaultsWithOneWarningAndIsKeptAsBad) {
    const char* const files[] = {
        "{\"musicVolume\": 0.2,",  // cut short
        "[0.2, 0.3]",              // not an object
        "\xff\xfe garbage",
        "",
    };
    for (const char* text : files) {
        SCOPED_TRACE(testing::Message() << "file: " << testing::PrintToString(std::string(text)));
        // Called by hand to give each text a clean start: the folder is emptied, including the
        // previous pass's .bad file, and the log ring is cleared so that exactly one warning can
        // be expected.
        SetUp();
        WriteFile(Path(), text);
        EXPECT_FLOAT_EQ(Settings::MusicVolume(), 1.0f);
        EXPECT_EQ(Log::CountOf(LogLevel::Warning), 1u);
        EXPECT_TRUE(Logged(LogLevel::Warning, Path()));
        // The rejected content must survive byte for byte under the new name, so a player's
        // damaged file is not lost.
        EXPECT_EQ(ReadFile(Path() + ".bad"), text);
        // The defaults replace the bad file, so the next start reads them without a warning.
        Settings::Forget();
        Log::ClearRing();
        EXPECT_FLOAT_EQ(Settings::MusicVolume(), 1.0f);
        EXPECT_EQ(Log::CountOf(LogLevel::Warning), 0u);
    }
}

// A second bad file (another start, another fault) is kept beside the first, never over it.
TEST_F(SettingsFolder, EveryBadFileIsKeptNoneReplacesAnEarlierOne) {
    const std::string bad[] = {"{\"musicVolume\": 0.2,", "[1]", "not json"};
    for (const std::string& text : bad) {
        Settings::Forget();
        WriteFile(Path(), text);
        EXPECT_FLOAT_EQ(Settings::MusicVolume(), 1.0f);
    }
    EXPECT_EQ(ReadFile(Path() + ".bad"), bad[0]);
    EXPECT_EQ(ReadFile(Path() + ".bad-2"), bad[1]);
    EXPECT_EQ(ReadFile(Path() + ".bad-3"), bad[2]);
    EXPECT_TRUE(Logged(LogLevel::Warning, "the file is kept as " + Path() + ".bad-3"));
    EXPECT_TRUE(Stored(Path()).Has("musicVolume")) << "the defaults took the file's place";
}

// The file holds plain values: one nested thousands deep would be carried into every report
// (and break its readers); it is set aside like any other unusable file. A member of a few
// levels, as a later version might store, is kept as it is.
TEST_F(SettingsFolder, DeeplyNestedValuesAreRefusedShallowOnesKept) {
    const std::string deep =
        "{\"musicVolume\": 0.3, \"x\": " + std::string(32000, '[') + std::string(32000, ']') + "}";
    WriteFile(Path(), deep);
    EXPECT_FLOAT_EQ(Settings::MusicVolume(), 1.0f);
    EXPECT_TRUE(Logged(LogLevel::Warning, "nested deeper than"));
    EXPECT_EQ(ReadFile(Path() + ".bad"), deep);
    EXPECT_LT(Settings::StoredJson().size(), 400u);

    Settings::Forget();
    WriteFile(Path(), R"({"musicVolume": 0.3, "later": {"list": [1, [2, "]]]]"]]}})");
    EXPECT_FLOAT_EQ(Settings::MusicVolume(), 0.3f);
    EXPECT_NE(Settings::StoredJson().find(R"("later": {"list":[1,[2,"]]]]"]]})"), std::string::npos)
        << Settings::StoredJson();
}

TEST_F(SettingsFolder, AFileLongerThanTheCapIsNotReadAndIsKeptAsBad) {
    // One byte over the limit is the smallest size that must be refused. Comparing the size of the
    // .bad file shows that it was kept whole, not cut at the cap.
    const std::string huge(Settings::MaxFileBytes + 1, ' ');
    WriteFile(Path(), huge);
    EXPECT_TRUE(Settings::Vibration());
    EXPECT_TRUE(Logged(LogLevel::Warning, Path()));
    EXPECT_EQ(std::filesystem::file_size(Path() + ".bad"), huge.size());
}

TEST_F(SettingsFolder, AValueOfTheWrongKindKeepsItsDefaultAndTheOthersCount) {
    // Three values are unusable in different ways: text for a number, 7 where full volume is 1.0,
    // and a number for a switch. Each costs one warning and falls back to its default, while the
    // valid fourth value is applied and the file stays in place.
    WriteFile(Path(), R"({"musicVolume": "loud", "effectsVolume": 7, "muted": 1, "reducedMotion": true})");
    EXPECT_EQ(Settings::MusicSteps(), 10);
    EXPECT_EQ(Settings::EffectsSteps(), 10);
    EXPECT_FALSE(Settings::Muted());
    EXPECT_TRUE(Settings::ReducedMotion());
    EXPECT_EQ(Log::CountOf(LogLevel::Warning), 3u);
    EXPECT_FALSE(std::filesystem::exists(Path() + ".bad"));
}

TEST_F(SettingsFolder, AFailedWriteKeepsTheOldFileAndSaysSo) {
    ASSERT_TRUE(Settings::StepMusic(-1).IsOk());
    const std::string before = ReadFile(Path());
    // Makes the second save fail at the rename, after the first has left a good file. That file
    // must remain unchanged, and the failure must show both in the returned status and in the log.
    Files::InjectFaultForTesting(Files::Fault::Rename);
    EXPECT_FALSE(Settings::StepMusic(-1).IsOk());
    EXPECT_EQ(ReadFile(Path()), before);
    EXPECT_TRUE(Logged(LogLevel::Error, Path()));
}

TEST_F(SettingsFolder, ReducedMotionThinsEveryParticleEffect) {
    EXPECT_FLOAT_EQ(ParticleEffect::CountScale(), 1.0f);
    ASSERT_TRUE(Settings::SetReducedMotion(true).IsOk());
    EXPECT_LT(ParticleEffect::CountScale(), 0.5f);
    // Forgetting also puts the particle scale back to 1.0. The scale drops again only when the
    // next read of a setting loads the file, so the order of the following lines matters.
    Settings::Forget();
    EXPECT_FLOAT_EQ(ParticleEffect::CountScale(), 1.0f);
    EXPECT_TRUE(Settings::ReducedMotion());  // read back from the file
    EXPECT_LT(ParticleEffect::CountScale(), 0.5f);
}

TEST_F(SettingsFolder, TheMenusSettingsScreenChangesAndShowsTheStoredSettings) {
    LoadedMenu menu;
    ASSERT_TRUE(menu.Press("SettingsButton"));
    ASSERT_TRUE(menu.Shown("SettingsScreen"));
    EXPECT_EQ(menu.Text("MusicValue"), "100 %");

    struct Case {
        const char* press;
        const char* musicShown;
        const char* effectsShown;
        double music;
        double effects;
        bool muted;
    };
    const Case cases[] = {
        {"MusicDownButton", "90 %", "100 %", 0.9, 1.0, false},
        {"EffectsDownButton", "90 %", "90 %", 0.9, 0.9, false},
        {"EffectsDownButton", "90 %", "80 %", 0.9, 0.8, false},
        {"MuteButton", "Muted", "Muted", 0.9, 0.8, true},
        {"MusicUpButton", "Muted", "Muted", 1.0, 0.8, true},
        {"MuteButton", "100 %", "80 %", 1.0, 0.8, false},
        {"EffectsUpButton", "100 %", "90 %", 1.0, 0.9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        ASSERT_TRUE(menu.Press(c.press));
        EXPECT_EQ(menu.Text("MusicValue"), c.musicShown);
        EXPECT_EQ(menu.Text("EffectsValue"), c.effectsShown);
        const JsonObjectFile stored = Stored(Path());
        EXPECT_EQ(stored.Number("musicVolume"), c.music);
        EXPECT_EQ(stored.Number("effectsVolume"), c.effects);
        EXPECT_EQ(stored.Bool("muted"), c.muted);
        EXPECT_EQ(menu.Shown("MuteOn"), c.muted);
        EXPECT_EQ(menu.Shown("MuteOff"), !c.muted);
    }

    struct Switch {
        const char* press;
        const char* key;
        const char* shownOn;
        bool byDefault;
    };
    const Switch switches[] = {{"ReducedMotionButton", "reducedMotion", "ReducedMotionOn", false},
                               {"ColourSafeButton", "colourSafe", "ColourSafeOn", false},
                               {"VibrationButton", "vibration", "VibrationOn", true},
                               {"RunnerAtBottomButton", "keepRunnerAtBottom", "RunnerAtBottomOn", false},
                               {"GhostsButton", "ghosts", "GhostsOn", true}};
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.press);
        EXPECT_EQ(menu.Shown(s.shownOn), s.byDefault);
        ASSERT_TRUE(menu.Press(s.press));
        EXPECT_EQ(Stored(Path()).Bool(s.key), !s.byDefault);
        EXPECT_EQ(menu.Shown(s.shownOn), !s.byDefault);
        ASSERT_TRUE(menu.Press(s.press));
        EXPECT_EQ(Stored(Path()).Bool(s.key), s.byDefault);
        EXPECT_EQ(menu.Shown(s.shownOn), s.byDefault);
    }

    ASSERT_TRUE(menu.Press("SettingsBackButton"));
    EXPECT_FALSE(menu.Shown("SettingsScreen"));
    EXPECT_TRUE(menu.Shown("TitleScreen"));
}

TEST_F(SettingsFolder, TheSettingsScreenShowsWhatTheFileHoldsWhenItOpens) {
    WriteFile(Path(), R"({"musicVolume": 0.3, "effectsVolume": 0.6, "colourSafe": true, "ghosts": false})");
    LoadedMenu menu;
    ASSERT_TRUE(menu.Press("SettingsButton"));
    EXPECT_EQ(menu.Text("MusicValue"), "30 %");
    EXPECT_EQ(menu.Text("EffectsValue"), "60 %");
    EXPECT_TRUE(menu.Shown("ColourSafeOn"));
    EXPECT_FALSE(menu.Shown("ReducedMotionOn"));
    EXPECT_FALSE(menu.Shown("GhostsOn"));
    EXPECT_TRUE(menu.Shown("GhostsOff"));
}

}  // namespace
