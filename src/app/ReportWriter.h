#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An ordered JSON object written by hand, so the report needs no library header.
class ReportWriter {
public:
    void Set(std::string key, int value);
    void Set(std::string key, bool value);
    void Set(std::string key, double value);
    void Set(std::string key, std::string_view value);
    void Set(std::string key, const char* value) { Set(std::move(key), std::string_view(value)); }
    void SetNull(std::string key);
    // `json` is a JSON value already (an object, an array, a number…).
    void SetJson(std::string key, std::string json);

    // `indent` spaces before each member; nested values are written as given.
    [[nodiscard]] std::string Text(int indent = 2) const;

    [[nodiscard]] static std::string Quote(std::string_view text);
    // Seconds with 4 decimals: enough to tell frames apart at any supported rate.
    [[nodiscard]] static std::string Seconds(double value);

private:
    void Replace(std::string key, std::string json);
    std::vector<std::pair<std::string, std::string>> members;
};
