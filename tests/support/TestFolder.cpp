#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

std::string FreshTestFolder(const std::string& prefix) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string folder = testing::TempDir() + prefix + "-" + test->test_suite_name() + "-" +
                               test->name() + "-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
