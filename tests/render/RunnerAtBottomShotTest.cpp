#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "OffscreenGl.h"
#include "platform/render/gl/GlImages.h"
#include "support/TestFolder.h"

// "Keep the runner at the bottom" rolls the drawn camera with the runner: the picture changes,
// what the run does does not.
namespace {

using Json = nlohmann::json;

struct Shot {
    Picture picture;
    Json report;
};

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Level 1 with D pressed at the start, drawn at 3 s, when the runner is up the tube's right side.
Shot Play(const std::filesystem::path& folder, const std::string& name, bool atBottom) {
    const auto data = folder / (name + "-data");
    std::filesystem::create_directories(data);
    if (atBottom)
        std::ofstream(data / "settings.json") << R"({"keepRunnerAtBottom": true})";
    const auto script = folder / "steer.script";
    std::ofstream(script) << "1.3083 key D\n";
    const auto png = folder / (name + ".png");
    const auto report = folder / (name + ".json");
    const std::string command =
        "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " + std::string(HEARTRUN_BINARY) +
        " --scene 1 --seconds 3 --script " + script.string() + " --data-dir " + data.string() + " --assets " +
        HEARTRUN_SOURCE_DIR + "/assets --window 270x480" + " --screenshot " + png.string() + " --report " +
        report.string() + " > " + (folder / (name + ".log")).string() + " 2>&1";
    Shot shot;
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "failed: " << command;
        return shot;
    }
    Result<std::vector<std::uint8_t>> read = ReadPng(png.string(), shot.picture.width, shot.picture.height);
    EXPECT_TRUE(read.IsOk()) << (read ? "" : read.Error());
    if (read)
        shot.picture.rgba = std::move(read.Value());
    shot.report = Json::parse(ReadAll(report), nullptr, false);
    return shot;
}

}  // namespace

TEST(RunnerAtBottomShot, TheRollChangesThePictureAndNothingTheRunReports) {
    const std::filesystem::path folder = FreshTestFolder("runner-at-bottom");
    Shot plain = Play(folder, "plain", false);
    Shot rolled = Play(folder, "rolled", true);
    ASSERT_FALSE(plain.picture.rgba.empty());
    ASSERT_FALSE(rolled.picture.rgba.empty());
    ASSERT_FALSE(plain.report.is_discarded() || rolled.report.is_discarded());

    const glm::ivec4 whole(0, 0, plain.picture.width, plain.picture.height);
    EXPECT_GT(rolled.picture.CountDifferent(plain.picture, whole, 40),
              plain.picture.width * plain.picture.height / 5)
        << "the tube is drawn turned";
    EXPECT_EQ(rolled.report["final"]["settings"]["keepRunnerAtBottom"], true);
    rolled.report["final"].erase("settings");
    plain.report["final"].erase("settings");
    EXPECT_EQ(rolled.report, plain.report) << "drawing only";
}
