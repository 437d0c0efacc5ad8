/*
 * Gives tests an emptied folder and a sorted listing of one.
 */
#include "support/TestFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

std::string FreshTestFolder(const std::string& prefix) {
    // This is null when no test is running, so call it from a test body or fixture, not from
    // static setup.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string folder = testing::TempDir() + prefix + "-" + test->test_suite_name() + "-" +
                               test->name() + "-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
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
