#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "solver/SolveCommand.h"
#include "solver/TemporaryFolder.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

// Points the temporary folder at `folder` for one test and back after it.
class TemporaryFolderAt {
public:
    explicit TemporaryFolderAt(const std::string& folder) {
        if (const char* own = std::getenv("TMPDIR"))
            before = own;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderAt() {
        if (before)
            setenv("TMPDIR", before->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    TemporaryFolderAt(const TemporaryFolderAt&) = delete;
    TemporaryFolderAt& operator=(const TemporaryFolderAt&) = delete;

private:
    std::optional<std::string> before;
};

}  // namespace

TEST(TemporaryFolder, IsRemovedWithWhatItHoldsWhenItsOwnerGoes) {
    const std::string root = FreshTestFolder("heartrun-temporary");
    const TemporaryFolderAt here(root);
    std::string path;
    {
        Result<TemporaryFolder> folder = TemporaryFolder::Make("runs-");
        ASSERT_TRUE(folder) << folder.Error();
        path = folder->Path();
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(root));
        EXPECT_TRUE(fs::path(path).filename().string().starts_with("runs-"));
        fs::create_directories(path + "/inner");
        std::ofstream(path + "/inner/Saved.data") << "x";
        Result<TemporaryFolder> second = TemporaryFolder::Make("runs-");
        ASSERT_TRUE(second);
        EXPECT_NE(second->Path(), path);
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(FolderEntries(root).empty());
    fs::remove_all(root);
}

TEST(TemporaryFolder, AMovedFolderIsRemovedOnceByItsLastOwner) {
    const std::string root = FreshTestFolder("heartrun-temporary");
    const TemporaryFolderAt here(root);
    std::optional<TemporaryFolder> kept;
    std::string path;
    {
        Result<TemporaryFolder> made = TemporaryFolder::Make("moved-");
        ASSERT_TRUE(made);
        path = made->Path();
        kept.emplace(std::move(*made));
    }
    EXPECT_TRUE(fs::is_directory(path)) << "the moved-from owner removed it";
    Result<TemporaryFolder> other = TemporaryFolder::Make("other-");
    ASSERT_TRUE(other);
    const std::string otherPath = other->Path();
    *kept = std::move(*other);  // the folder it held goes; the other lives on in it
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::is_directory(otherPath));
    kept.reset();
    EXPECT_TRUE(FolderEntries(root).empty());
    fs::remove_all(root);
}

TEST(TemporaryFolder, ATemporaryFolderThatIsNotThereFailsWithAReason) {
    const std::string root = FreshTestFolder("heartrun-temporary");
    const TemporaryFolderAt here(root + "/missing");
    const Result<TemporaryFolder> folder = TemporaryFolder::Make("runs-");
    EXPECT_FALSE(folder);
    EXPECT_FALSE(folder.Error().empty());
    fs::remove_all(root);
}

// Every way out of the command, a refused script and a run that cannot start among them,
// leaves no data folder of its own behind.
TEST(SolveCommand, LeavesNoDataFolderWhateverTheOutcome) {
    const std::string source = HEARTRUN_SOURCE_DIR;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {"a script that is not there", {"--script", "no-such.script"}, 2},
        {"assets that are not there", {"--assets", "no-such-assets"}, 2},
        {"players on assets that are not there", {"--players", "1", "--assets", "no-such-assets"}, 2},
        {"a finishing script", {"--script", source + "/tests/scenario/level1_solved.script"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = FreshTestFolder("heartrun-solve-folder");
        const TemporaryFolderAt here(root);
        std::vector<std::string> args = {"--scene", "1"};
        if (c.args.size() < 2 || c.args[c.args.size() - 2] != "--assets") {
            args.push_back("--assets");
            args.push_back(source + "/assets");
        }
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunSolve(args, out, err), c.code) << err.str();
        EXPECT_TRUE(FolderEntries(root).empty()) << FolderEntries(root).front();
        fs::remove_all(root);
    }
}
