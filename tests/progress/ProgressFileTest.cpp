#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "leveltable/LevelTable.h"
#include "progress/ProgressFile.h"
#include "progress/SaveFolder.h"
#include "progress/SaveStream.h"
#include "support/TenLevels.h"

namespace {

using Json = nlohmann::ordered_json;

class ProgressFileTest : public SaveFolder {
protected:
    void SetUp() override {
        SaveFolder::SetUp();
        LevelTable::Use(TenLevelRows);
    }

    [[nodiscard]] std::string ProgressPath() const { return folder + "/progress.json"; }
    void WriteProgress(const std::string& text) const {
        std::ofstream(ProgressPath(), std::ios::trunc) << text;
    }
    [[nodiscard]] Json ReadProgress() const {
        std::ifstream in(ProgressPath());
        return Json::parse(in, nullptr, false);
    }
    // A restart: nothing of this run is left but the files.
    static void Restart() {
        ResetRunState();
        LevelTable::Use(TenLevelRows);
        GData{}.LoadGame();
    }
};

}  // namespace

TEST_F(ProgressFileTest, ALevelTheRecordLacksKeepsEveryResultAcrossARestart) {
    LevelProgress& tenth = GData::Level(9);
    tenth.complete = true;
    tenth.allHearts = true;
    tenth.blackHeart = true;
    tenth.timeTrial = true;
    tenth.time = 52.25f;
    tenth.bestTime = 61.1f;
    tenth.mostHearts = 38;
    tenth.finishes = 2;
    tenth.deaths = 7;
    tenth.timePlayed = 300.5;
    GData::Level(0).bestTime = 0.1f;  // a float with no short decimal of its own
    GData::Level(0).complete = true;
    ASSERT_TRUE(Save::SaveAll().IsOk());

    Restart();

    const LevelProgress& back = GData::Level(9);
    EXPECT_TRUE(back.complete);
    EXPECT_TRUE(back.allHearts);
    EXPECT_TRUE(back.blackHeart);
    EXPECT_TRUE(back.timeTrial);
    EXPECT_EQ(back.time, 52.25f);
    EXPECT_EQ(back.bestTime, 61.1f);
    EXPECT_EQ(back.mostHearts, 38);
    EXPECT_EQ(back.finishes, 2);
    EXPECT_EQ(back.deaths, 7);
    EXPECT_EQ(back.timePlayed, 300.5);
    EXPECT_EQ(GData::Level(0).bestTime, 0.1f);
    EXPECT_TRUE(GData::Level(0).complete);
    EXPECT_EQ(ReadProgress()["levels"]["c1l1"]["bestTime"].dump(), "0.100000001");
}

TEST_F(ProgressFileTest, TheRecordsBytesAreThoseOfTheSameProgressWithoutTheTenthLevel) {
    GData::Level(3).complete = true;
    GData::Level(3).time = 48.5f;
    ASSERT_TRUE(Save::SaveAll().IsOk());
    const std::vector<std::uint8_t> nine = ReadSaveFile();
    GData::Level(9).complete = true;
    GData::Level(9).bestTime = 70.0f;
    ASSERT_TRUE(Save::SaveAll().IsOk());
    EXPECT_EQ(ReadSaveFile(), nine) << "the tenth level lives in the progress file only";
    const std::optional<SaveData> record = DecodeSaveStream(nine).record;
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(record->level1C2);
    EXPECT_EQ(record->level1TC2, 48.5f);
}

TEST_F(ProgressFileTest, TheRecordDecidesTheLevelsItHoldsWhateverTheProgressFileSays) {
    GData::Level(0).complete = true;
    GData::Level(0).finishes = 1;
    ASSERT_TRUE(Save::SaveAll().IsOk());
    // A progress file from a save whose record never landed, or edited by hand.
    Json edited = ReadProgress();
    edited["levels"]["c1l1"]["complete"] = false;
    edited["levels"]["c1l2"]["complete"] = true;
    edited["levels"]["c1l2"]["blackHeart"] = true;
    WriteProgress(edited.dump());

    Restart();

    EXPECT_TRUE(GData::Level(0).complete);
    EXPECT_FALSE(GData::Level(1).complete);
    EXPECT_FALSE(GData::Level(1).blackHeart);
    EXPECT_EQ(GData::Level(0).finishes, 1);
}

TEST_F(ProgressFileTest, MembersItDoesNotKnowAreKeptWhenItIsWrittenBack) {
    WriteProgress(R"({"version": 3, "player": {"name": "Ana"}, "levels": {"c3l4": {"finishes": 4,
        "medal": "gold"}, "c9l9": {"finishes": 1}}})");
    Restart();
    EXPECT_EQ(GData::Level(9).finishes, 4);
    GData::Level(9).finishes = 5;
    ASSERT_TRUE(Save::SaveAll().IsOk());

    const Json written = ReadProgress();
    EXPECT_EQ(written["version"], 3) << "a newer file keeps its number";
    EXPECT_EQ(written["player"]["name"], "Ana");
    EXPECT_EQ(written["levels"]["c3l4"]["medal"], "gold");
    EXPECT_EQ(written["levels"]["c3l4"]["finishes"], 5);
    EXPECT_EQ(written["levels"]["c9l9"]["finishes"], 1) << "a level this game does not have";
}

TEST_F(ProgressFileTest, ValuesThatAreNoResultReadAsNothingStored) {
    struct Case {
        const char* member;
        const char* json;
    };
    const Case cases[] = {
        {"finishes", "-3"},    {"finishes", "\"many\""}, {"finishes", "1e300"}, {"bestTime", "-1"},
        {"bestTime", "1e60"},  {"bestTime", "null"},     {"timePlayed", "-5"},  {"complete", "1"},
        {"mostHearts", "[1]"}, {"trialTime", "\"52\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + ": " + c.json);
        Log::ClearRing();
        WriteProgress(std::string(R"({"version": 1, "levels": {"c3l4": {")") + c.member + "\": " + c.json +
                      "}}}");
        Restart();
        const LevelProgress& tenth = GData::Level(9);
        EXPECT_LE(tenth.finishes, std::numeric_limits<int>::max());
        EXPECT_GE(tenth.finishes, 0);
        if (std::string(c.member) == "finishes" && std::string(c.json) == "1e300") {
            EXPECT_EQ(tenth.finishes, std::numeric_limits<int>::max()) << "the most it can count";
        } else {
            EXPECT_EQ(tenth.finishes, 0);
        }
        EXPECT_EQ(tenth.bestTime, 0.0f);
        EXPECT_EQ(tenth.timePlayed, 0.0);
        EXPECT_FALSE(tenth.complete);
        EXPECT_EQ(tenth.mostHearts, 0);
        EXPECT_EQ(tenth.time, 0.0f);
        EXPECT_FALSE(SaveNotices::Pending()) << "a file that decodes is no unreadable file";
    }
}

TEST_F(ProgressFileTest, AFileThatCannotBeReadIsKeptAsideByTheNextSaveAndToldOnce) {
    const std::string tooLong =
        R"({"version": 1, "pad": ")" + std::string(ProgressFile::MaxReadBytes, 'x') + "\"}";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"not JSON", "{\"version\": 1, \"levels\": {"},
        {"not an object", "[1, 2]"},
        {"no version", "{\"levels\": {}}"},
        {"levels not an object", "{\"version\": 1, \"levels\": [1]}"},
        {"longer than any we write", tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRunState();
        LevelTable::Use(TenLevelRows);
        App::SetDataFolder(folder + "/" + c.name);
        ASSERT_TRUE(Files::CreateFolders(App::DataFolder()).IsOk());
        const std::string path = Save::ProgressPath();
        std::ofstream(path) << c.text;
        GData::Level(9).finishes = 3;  // what this run already holds stays
        GData{}.LoadGame();
        GData{}.LoadGame();  // every scene loads again; the player hears of it once
        EXPECT_EQ(GData::Level(9).finishes, 3);
        ASSERT_TRUE(SaveNotices::Pending());
        const std::string notice = SaveNotices::TakeAll();
        EXPECT_NE(notice.find("records"), std::string::npos) << notice;
        EXPECT_EQ(notice.find("\n\n"), std::string::npos) << "told once: " << notice;

        ASSERT_TRUE(Save::SaveAll().IsOk());
        std::vector<std::string> aside;
        for (const auto& entry : std::filesystem::directory_iterator(App::DataFolder())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(std::string("progress.json") + Save::UnreadableSuffix, 0) == 0)
                aside.push_back(entry.path().string());
        }
        ASSERT_EQ(aside.size(), 1u);
        std::ifstream kept(aside[0]);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.text);
        GData::Level(9).finishes = 0;
        GData{}.LoadGame();
        EXPECT_EQ(GData::Level(9).finishes, 3) << "the new file holds this run's records";
        EXPECT_FALSE(SaveNotices::Pending());
    }
}

TEST_F(ProgressFileTest, AGhostIsKeptBitForBitAndOneTheGameCouldNotHaveRecordedIsLeftOut) {
    GhostRun run;
    run.finishStep = 3;
    run.time = 0.1f;
    run.boost = true;
    GhostChange pose{.step = 0, .kind = GhostChange::Kind::Pose};
    pose.position = glm::vec3(0.1f, -5.0f, 1e-7f);
    pose.rotation = glm::quat(0.70710677f, 0.0f, 0.0f, -0.70710677f);
    run.changes = {pose,
                   {.step = 0, .kind = GhostChange::Kind::Running, .running = true},
                   {.step = 1, .kind = GhostChange::Kind::Steer, .left = true},
                   {.step = 1, .kind = GhostChange::Kind::Speeds, .forward = 20.3f, .lateral = -33.333332f}};
    GData::Level(9).ghost = run;
    GData::Level(9).finishes = 1;
    ASSERT_TRUE(Save::SaveAll().IsOk());
    Restart();
    const GhostRun& back = GData::Level(9).ghost;
    ASSERT_EQ(back.changes.size(), run.changes.size());
    EXPECT_EQ(back.finishStep, 3);
    EXPECT_EQ(back.time, 0.1f);
    EXPECT_TRUE(back.boost);
    EXPECT_EQ(back.changes[0].position, pose.position);
    EXPECT_EQ(back.changes[0].rotation, pose.rotation);
    EXPECT_TRUE(back.changes[1].running);
    EXPECT_TRUE(back.changes[2].left);
    EXPECT_FALSE(back.changes[2].right);
    EXPECT_EQ(back.changes[3].forward, 20.3f);
    EXPECT_EQ(back.changes[3].lateral, -33.333332f);

    const Json good = ReadProgress()["levels"]["c3l4"]["ghost"];
    struct Case {
        const char* name;
        std::function<void(Json&)> spoil;
    };
    const Case cases[] = {
        {"steps out of order",
         [](Json& g) {
             g["changes"][3][0] = 0;
             g["changes"][2][0] = 2;
         }},
        {"not starting where the trial starts",
         [](Json& g) {
             g["changes"][0][0] = 1;
             g["changes"][1][0] = 1;
         }},
        {"a change after the finish", [](Json& g) { g["changes"][3][0] = 4; }},
        {"no finish", [](Json& g) { g["finishStep"] = 0; }},
        {"longer than any we keep", [](Json& g) { g["finishStep"] = GhostRun::MaxSteps + 1; }},
        {"an unknown change", [](Json& g) { g["changes"][2][1] = "jump"; }},
        {"a number that is no float", [](Json& g) { g["changes"][3][2] = 1e300; }},
        {"more changes than we keep",
         [](Json& g) {
             for (std::size_t i = 0; i < GhostRun::MaxChanges; ++i)
                 g["changes"].push_back(g["changes"][3]);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json spoilt = good;
        c.spoil(spoilt);
        Json file = ReadProgress();
        file["levels"]["c3l4"]["ghost"] = spoilt;
        WriteProgress(file.dump());
        Restart();
        EXPECT_TRUE(GData::Level(9).ghost.Empty());
        EXPECT_EQ(GData::Level(9).finishes, 1) << "the level's other records still count";
        Json restored = ReadProgress();
        restored["levels"]["c3l4"]["ghost"] = good;
        WriteProgress(restored.dump());
    }
}
