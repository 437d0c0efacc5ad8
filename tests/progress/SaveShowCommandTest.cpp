#include <gtest/gtest.h>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/SaveShowCommand.h"
#include "progress/SaveFolder.h"
#include "progress/SaveStream.h"
#include "progress/SaveStreamBuilder.h"

namespace {

class SaveShow : public SaveFolder {
protected:
    // Clears both streams first, so checks after a call see only that call's text.
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return RunSaveShow(args, out, err);
    }
    std::ostringstream out;
    std::ostringstream err;
};

}  // namespace

TEST_F(SaveShow, PrintsTheFileTheGameWroteAsOneObject) {
    GData::totalCorazones = 321;
    GData::PermanBoost = true;
    GData::Level(0).time = 0.1f;
    GData::Level(4).time = FloatFromBits(0x7fc00001);
    GData::Level(8).time = -std::numeric_limits<float>::infinity();
    GData gdata;
    gdata.SaveGame();

    ASSERT_EQ(Run({}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const nlohmann::json shown = nlohmann::json::parse(out.str(), nullptr, false);
    ASSERT_FALSE(shown.is_discarded()) << out.str();
    ASSERT_TRUE(shown.is_object());
    EXPECT_EQ(shown.size(), 53u);
    EXPECT_EQ(shown["blackH"], 0);
    EXPECT_EQ(shown["corazonesTotal"], 321);
    EXPECT_EQ(shown["PermaBoost"], true);
    EXPECT_EQ(shown["canBoost"], false);
    EXPECT_EQ(shown["level1TC2"], 0);
    EXPECT_EQ(shown["level2TC2"], "NaN");
    EXPECT_EQ(shown["level3TC3"], "-Infinity");
    EXPECT_NE(out.str().find("\"level1TC\": 0.100000001"), std::string::npos) << out.str();
    // Members in file order.
    EXPECT_LT(out.str().find("\"blackH\""), out.str().find("\"level1T\""));
    EXPECT_LT(out.str().find("\"level2TC3\""), out.str().find("\"level3TC3\""));
}

TEST_F(SaveShow, ReadsAFileNamedOnTheCommandLine) {
    std::vector<StreamMember> members = MembersOf(DistinctRecord());
    // Swaps blackH with b3h3, so the record reads back right only if values are matched by name.
    // The 300-byte library name also needs a two-byte length.
    std::swap(members[0], members[40]);
    const std::string path = folder + "/other.data";
    {
        const std::vector<std::uint8_t> bytes =
            BuildStream(StreamShape{.library = std::string(300, 'x'), .members = members});
        // The end of the block closes the file, so all bytes are flushed before Run reads it.
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_EQ(Run({path}), 0) << err.str();
    const nlohmann::json shown = nlohmann::json::parse(out.str(), nullptr, false);
    ASSERT_FALSE(shown.is_discarded());
    EXPECT_EQ(shown["blackH"], DistinctRecord().blackH);
    EXPECT_EQ(shown["level3TC3"], DistinctRecord().level3TC3);
}

TEST_F(SaveShow, SaysWhyAFileHoldsNoRecord) {
    std::vector<std::uint8_t> cut = EncodeSaveStream(SaveData{});
    // The class record starts at 23 + 63 = 86 and its name ends 14 bytes later, so 100 bytes stop
    // just before the member count.
    cut.resize(100);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* why;
    };
    const Case cases[] = {
        {"cut short", cut, "ends inside"},
        {"another class", BuildStream(StreamShape{.className = "Prefs", .members = MembersOf(SaveData{})}),
         "Prefs"},
        {"empty", {}, "byte 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSaveFile(c.bytes);
        EXPECT_EQ(Run({SavePath()}), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find(SavePath()), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.why), std::string::npos) << err.str();
    }
}

TEST_F(SaveShow, MissingFileAndBadUsageFail) {
    EXPECT_EQ(Run({}), 1);
    EXPECT_NE(err.str().find(SavePath()), std::string::npos) << err.str();
    EXPECT_EQ(Run({folder + "/nothing.data"}), 1);
    EXPECT_EQ(Run({"a", "b"}), 2);
    EXPECT_NE(err.str().find("usage: heartrun save show [--data-dir DIR] [FILE]"), std::string::npos);
    EXPECT_EQ(Run({"--json"}), 2);
    EXPECT_EQ(out.str(), "");
}
