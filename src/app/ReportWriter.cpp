/*
 * Builds a JSON object as text, one member at a time. The Set overloads, SetNull and SetJson turn
 * their value into JSON and pass it to Replace, which keeps the members in order; Text then joins
 * them.
 */
#include "app/ReportWriter.h"

#include <cmath>
#include <cstdio>

// A key already present keeps its place and gets the new value, so keys stay unique; a new key
// goes to the end. The search is linear.
void ReportWriter::Replace(std::string key, std::string json) {
    for (auto& member : members) {
        if (member.first == key) {
            member.second = std::move(json);
            return;
        }
    }
    members.emplace_back(std::move(key), std::move(json));
}

void ReportWriter::Set(std::string key, int value) {
    Replace(std::move(key), std::to_string(value));
}
void ReportWriter::Set(std::string key, bool value) {
    Replace(std::move(key), value ? "true" : "false");
}
void ReportWriter::Set(std::string key, double value) {
    // JSON has no way to write NaN or infinity, so these become null.
    if (!std::isfinite(value)) {
        Replace(std::move(key), "null");
        return;
    }
    char text[64];
    // Nine significant digits: 0.1 gives 0.1, and 1234567890.5 gives 1.23456789e+09.
    std::snprintf(text, sizeof text, "%.9g", value);
    Replace(std::move(key), text);
}
void ReportWriter::Set(std::string key, std::string_view value) {
    Replace(std::move(key), Quote(value));
}
void ReportWriter::SetNull(std::string key) {
    Replace(std::move(key), "null");
}
void ReportWriter::SetJson(std::string key, std::string json) {
    Replace(std::move(key), std::move(json));
}

std::string ReportWriter::Text(int indent) const {
    if (members.empty())
        return "{}";
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    // The closing brace sits one step left of the members: with indent 4 they start at column 4
    // and the brace at 2, which lines up inside an object written with indent 2.
    const std::string closePad(static_cast<std::size_t>(indent >= 2 ? indent - 2 : 0), ' ');
    std::string out = "{\n";
    for (std::size_t i = 0; i < members.size(); ++i) {
        out += pad + Quote(members[i].first) + ": " + members[i].second +
               (i + 1 < members.size() ? ",\n" : "\n");
    }
    out += closePad + "}";
    return out;
}

std::string ReportWriter::Quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x",
                                  static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string ReportWriter::Seconds(double value) {
    char text[64];
    // A value that isn't finite is written as 0.0000 here, not as null.
    std::snprintf(text, sizeof text, "%.4f", std::isfinite(value) ? value : 0.0);
    return text;
}
