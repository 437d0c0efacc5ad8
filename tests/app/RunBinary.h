#pragma once

#include <string>

// Runs the built heartrun with `arguments` (words for the shell, quoted by the caller) in a
// fresh folder of its own; standard output and error are kept apart.
struct BinaryRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::string folder;  // the run's own folder, for data and report files
};

[[nodiscard]] BinaryRun RunHeartrun(const std::string& arguments);
[[nodiscard]] std::string FixturePath(const std::string& relative);
[[nodiscard]] std::string ReadWholeFile(const std::string& path);
