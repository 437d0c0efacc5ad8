#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/App.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "support/TestScene.h"

namespace {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = testing::TempDir() + "heartrun-test-XXXXXX";
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string path;
};

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

}  // namespace

TEST(Files, AtomicReplaceWritesAndReadsBack) {
    TempFolder folder;
    const std::string file = folder.path + "/Saved.data";
    EXPECT_FALSE(Files::Exists(file));
    ASSERT_TRUE(Files::AtomicReplace(file, Bytes("first")).IsOk());
    ASSERT_TRUE(Files::AtomicReplace(file, Bytes("second")).IsOk());
    EXPECT_EQ(*Files::ReadAll(file), Bytes("second"));
    EXPECT_FALSE(Files::Exists(file + ".tmp"));
}

TEST(Files, FailedReplaceLeavesTheOldFileAndSaysWhy) {
    const Files::Fault faults[] = {Files::Fault::Write, Files::Fault::Sync, Files::Fault::Rename};
    for (Files::Fault fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        TempFolder folder;
        const std::string file = folder.path + "/Saved.data";
        ASSERT_TRUE(Files::AtomicReplace(file, Bytes("old save")).IsOk());
        // Armed only after "old save" has landed, so the failing replace has an earlier file to
        // preserve.
        Files::InjectFaultForTesting(fault);
        const Status status = Files::AtomicReplace(file, Bytes("new save"));
        EXPECT_FALSE(status.IsOk());
        // The message has to contain the folder's path, so a player's log shows which place could
        // not be written.
        EXPECT_NE(status.Error().find(folder.path), std::string::npos) << status.Error();
        EXPECT_EQ(*Files::ReadAll(file), Bytes("old save"));
        // No temporary file is left on any failure path.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
    }
}

namespace {
// Kept at namespace scope because the free function below has no other way to hand its results to
// the test. It keeps its contents between tests, so a test clears it before installing the hook.
std::vector<std::string> replacedPaths;
void RecordReplaced(const std::string& path) {
    replacedPaths.push_back(path);
}
}  // namespace

// The browser backend syncs saves to lasting storage from this hook, so it must hear of
// every save that landed and of none that failed.
TEST(Files, ReplacedHookHearsOfEachSuccessfulReplaceOnly) {
    TempFolder folder;
    const std::string file = folder.path + "/Saved.data";
    replacedPaths.clear();
    Files::SetReplacedHook(RecordReplaced);
    ASSERT_TRUE(Files::AtomicReplace(file, Bytes("first")).IsOk());
    // An injected fault is spent by one replace: "lost" fails here, yet "second" succeeds below
    // without any call to clear the fault.
    Files::InjectFaultForTesting(Files::Fault::Rename);
    EXPECT_FALSE(Files::AtomicReplace(file, Bytes("lost")).IsOk());
    EXPECT_FALSE(Files::AtomicReplace("/nonexistent-folder/x/Saved.data", Bytes("x")).IsOk());
    ASSERT_TRUE(Files::AtomicReplace(file, Bytes("second")).IsOk());
    // The hook comes off before "third" is written, so that save is missing from the list and
    // later tests do not append to it.
    Files::SetReplacedHook(nullptr);
    ASSERT_TRUE(Files::AtomicReplace(file, Bytes("third")).IsOk());
    // Two entries are left, for "first" and "second"; the injected failure, the missing folder and
    // the unhooked save add none.
    EXPECT_EQ(replacedPaths, (std::vector<std::string>{file, file}));
}

TEST(Files, ReplaceIntoAMissingFolderFails) {
    EXPECT_FALSE(Files::AtomicReplace("/nonexistent-folder/x/Saved.data", Bytes("x")).IsOk());
    EXPECT_FALSE(Files::ReadAll("/nonexistent-folder/x/Saved.data").IsOk());
}

// A device or a huge file must never be read whole: the cap is checked as the bytes come.
TEST(Files, ReadsAreBoundedByTheirCap) {
    TempFolder folder;
    const std::string file = folder.path + "/five";
    ASSERT_TRUE(Files::AtomicReplace(file, Bytes("12345")).IsOk());
    struct Case {
        std::size_t cap;
        bool accepted;
    };
    // The cap is inclusive: five bytes pass with a cap of 5 and fail with 4. A cap of 0 does not
    // mean unlimited, since it refuses this file too.
    const Case cases[] = {{5, true}, {6, true}, {4, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap);
        const Result<std::string> text = Files::ReadText(file, c.cap);
        EXPECT_EQ(text.IsOk(), c.accepted);
        EXPECT_EQ(Files::ReadAll(file, c.cap).IsOk(), c.accepted);
        if (!c.accepted) {
            EXPECT_NE(text.Error().find(std::to_string(c.cap) + " bytes"), std::string::npos) << text.Error();
        }
    }
    // ReadPrefix cuts where the other reads refuse: a limit of 3 gives "123", and a limit of 9
    // gives all five bytes without an error.
    EXPECT_EQ(*Files::ReadPrefix(file, 3), Bytes("123"));
    EXPECT_EQ(*Files::ReadPrefix(file, 9), Bytes("12345"));
    // This device never reaches an end, so the call can return only if reading stops once the cap
    // is passed.
    const Result<std::string> zeros = Files::ReadText("/dev/zero", 1000);
    EXPECT_FALSE(zeros.IsOk());
}

TEST(App, DataFolderComesFromTheOverrideThenTheEnvironment) {
    // An empty override counts as none, which lets the environment variables decide in the next
    // checks.
    App::SetDataFolder("");
    setenv("HEARTRUN_DATA_DIR", "/tmp/own", 1);
    EXPECT_EQ(App::DataFolder(), "/tmp/own");
    // With this variable gone the folder comes from XDG_DATA_HOME, which gets "/heartrun"
    // appended, while HEARTRUN_DATA_DIR was used exactly as given.
    unsetenv("HEARTRUN_DATA_DIR");
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(App::DataFolder(), "/tmp/xdg/heartrun");
    // XDG_DATA_HOME is still set at this point, so the result shows that the override wins over
    // it.
    App::SetDataFolder("/tmp/flag");
    EXPECT_EQ(App::DataFolder(), "/tmp/flag");
    App::SetDataFolder("");
    unsetenv("XDG_DATA_HOME");
}

TEST(Log, RingKeepsMessagesByLevelForTests) {
    // Keeps the flood of errors further down out of the test output; the ring still records them.
    Log::SetEchoToStderr(false);
    Log::ClearRing();
    Log::Info("progress", "Saved");
    // The pieces are joined with no separator, so the empty one in the middle leaves two spaces in
    // a row in the expected text.
    Log::Warning("hazards", "La tag ", "", " no se encuentra");
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Saved"));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "La tag  no se encuentra"));
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "Saved"));
    // Writes ten messages more than the ring holds, numbered 0 to RingCapacity + 9. The size must
    // stop at the capacity and the newest message must be the last entry.
    for (std::size_t i = 0; i < Log::RingCapacity + 10; ++i)
        Log::Error("t", i);
    EXPECT_EQ(Log::Recent().size(), Log::RingCapacity);
    EXPECT_EQ(Log::Recent().back().message, std::to_string(Log::RingCapacity + 9));
    Log::SetEchoToStderr(true);
}

TEST(Input, AQuickTapIsSeenAsBeganThenEnded) {
    TestScene scene;
    InputState& input = scene.GetEngine().Input();
    // Down and up both arrive before a frame runs. The touch must still be spread over two frames,
    // Began and then Ended, and be gone in the third, or game code would miss a fast tap.
    input.TouchDown(3, glm::vec2(900, 300));
    input.TouchUp(3, glm::vec2(900, 300));
    input.KeyPressed(Key::D);
    scene.Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).id, 3);
    EXPECT_TRUE(Input::KeyDown(Key::D));
    scene.Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::KeyDown(Key::D)) << "a key goes down in one frame only";
    scene.Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(Input, HeldTouchBecomesStationaryAndMoves) {
    TestScene scene;
    InputState& input = scene.GetEngine().Input();
    input.TouchDown(1, glm::vec2(10, 10));
    scene.Frames(1);
    // The first frame takes in the new touch; a second one without movement is needed before it
    // reads as Stationary.
    scene.Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    input.TouchMove(1, glm::vec2(20, 10));
    scene.Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position.x, 20.0f);
}
