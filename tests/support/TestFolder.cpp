#include "support/TestFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Removes the folders a test made once it has passed; a failed test keeps them and says
// where, so what it left can be looked at.
class MadeFolders final : public testing::EmptyTestEventListener {
public:
    void Add(const std::string& folder) { folders.push_back(folder); }

    void OnTestEnd(const testing::TestInfo& test) override {
        for (const std::string& folder : folders) {
            if (test.result()->Failed()) {
                std::printf("kept for a look: %s\n", folder.c_str());
                continue;
            }
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        folders.clear();
    }

private:
    std::vector<std::string> folders;
};

MadeFolders& Made() {
    // The listener list owns it once appended; it lives until the test program ends.
    static MadeFolders* made = [] {
        auto* listener = new MadeFolders;
        testing::UnitTest::GetInstance()->listeners().Append(listener);
        return listener;
    }();
    return *made;
}

}  // namespace

std::string FreshTestFolder(const std::string& prefix) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + "-" + test->test_suite_name() + "-" + test->name();
    // A parameterised test's names hold slashes ("EveryLevel/Suite", "Test/3"): one folder, not
    // a tree whose upper folders would outlive the test.
    std::replace(name.begin(), name.end(), '/', '-');
    const std::string folder = testing::TempDir() + name + "-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Made().Add(folder);
    return folder;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}
