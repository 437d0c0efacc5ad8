/*
 * Reads scripts into time and action pairs and writes such pairs back.
 */
#include "support/TimedScript.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/Commands.h"

std::vector<TimedLine> ReadTimedLines(const std::string& path) {
    std::vector<TimedLine> lines;
    std::istringstream in(ReadWholeFile(path));
    for (std::string raw; std::getline(in, raw);) {
        // Without a '#' the whole line is kept. A blank or comment line yields no number and is
        // skipped.
        std::istringstream words(raw.substr(0, raw.find('#')));
        TimedLine line;
        if (!(words >> line.time))
            continue;
        std::getline(words >> std::ws, line.action);
        lines.push_back(line);
    }
    return lines;
}

void WriteTimedLines(const std::string& path, const std::vector<TimedLine>& lines, int decimals) {
    std::ofstream out(path);
    char time[32];
    for (const TimedLine& line : lines) {
        // With three decimals, 2.5 is written as "2.500".
        std::snprintf(time, sizeof time, "%.*f", decimals, line.time);
        out << time << " " << line.action << "\n";
    }
}
