#pragma once

#include <string>

// Runs the built heartrun with `arguments` (words for the shell, quoted by the caller) in a
// fresh folder of its own; standard output and error are kept apart.
// The folder goes with the value.
struct BinaryRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::string folder;  // the run's own folder, for data and report files

    BinaryRun() = default;
    BinaryRun(BinaryRun&& other) noexcept;
    BinaryRun& operator=(BinaryRun&&) = delete;
    BinaryRun(const BinaryRun&) = delete;
    ~BinaryRun();
};

[[nodiscard]] BinaryRun RunHeartrun(const std::string& arguments);
[[nodiscard]] std::string FixturePath(const std::string& relative);
