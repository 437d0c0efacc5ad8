#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/RunState.h"
#include "platform/core/App.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "progress/GData.h"
#include "progress/Save.h"
#include "progress/SaveNotices.h"
#include "support/TestFolder.h"

// The most recent message of that level, or "" when there is none.
[[nodiscard]] inline std::string LastMessage(LogLevel level) {
    const std::vector<LogEntry> entries = Log::Recent();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->level == level)
            return it->message;
    }
    return "";
}

// Each test gets its own empty data folder, a zeroed store and a clear log, so no test sees
// another's save file or messages.
class SaveFolder : public testing::Test {
protected:
    void SetUp() override {
        folder = FreshTestFolder("heartrun-save");
        App::SetDataFolder(folder);
        ResetRunState();
        Log::SetEchoToStderr(false);
        Log::ClearRing();
    }
    void TearDown() override {
        // An injected fault would outlive the test object, so it is cleared here even when the
        // test stopped at a failed assertion.
        Files::InjectFaultForTesting(Files::Fault::None);
        App::SetDataFolder("");
        ResetRunState();
        Log::SetEchoToStderr(true);
        std::filesystem::remove_all(folder);
    }

    [[nodiscard]] std::string SavePath() const { return folder + "/Saved.data"; }

    // The stream closes when the function returns, so the file can be read back at once; an empty
    // vector leaves an empty file.
    void WriteSaveFile(const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(SavePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A missing file reads as no bytes, the same as an empty one.
    [[nodiscard]] std::vector<std::uint8_t> ReadSaveFile() const {
        std::ifstream in(SavePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Sorted, so a test can compare the whole folder.
    [[nodiscard]] std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    [[nodiscard]] static std::vector<std::uint8_t> ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string folder;
};
