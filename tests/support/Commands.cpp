/*
 * Runs shell commands and reads files or JSON back for tests, reporting bad JSON as a test
 * failure.
 */
#include "support/Commands.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

int RunCommand(const std::string& command, std::string* output) {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        text += buffer;
    const int status = pclose(pipe);
    if (output != nullptr)
        *output = text;
    // An exit with 3 returns 3; a command ended by a signal returns -1, the same as a pipe that
    // could not be opened.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json ParseJsonOrFail(const std::string& text, const std::string& what) {
    // With exceptions off, bad text yields a discarded value, which the caller still receives
    // after the failure is recorded.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << what << " is not JSON:\n" << text;
    return parsed;
}
