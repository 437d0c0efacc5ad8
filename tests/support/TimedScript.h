#pragma once

#include <string>
#include <vector>

// A script's lines as time and action text, for tests that move a script's lines in time or
// splice scripts together before a run plays them.
struct TimedLine {
    double time = 0.0;
    std::string action;  // the rest of the line: "key D", "press ContinueButton", "quit"
};

// The lines of a script file, comments and blank lines left out.
[[nodiscard]] std::vector<TimedLine> ReadTimedLines(const std::string& path);

// Writes the lines as a script, each time with `decimals` digits after the point.
void WriteTimedLines(const std::string& path, const std::vector<TimedLine>& lines, int decimals);
