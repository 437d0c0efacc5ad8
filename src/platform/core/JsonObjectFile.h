#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Result.h"

// A file holding one JSON object of named values. Members this program does not know keep their
// place and their value when the object is written back, so an older program never loses what a
// newer one stored.
class JsonObjectFile {
public:
    // The object itself is the first level: its values are meant to be plain ones, so a file
    // nested deeper is refused rather than carried into every report and write.
    static constexpr std::size_t MaxNesting = 8;
    // Fails, naming `name`, when the text is not one JSON object or is nested deeper than
    // MaxNesting.
    [[nodiscard]] static Result<JsonObjectFile> Parse(std::string_view text, const std::string& name);
    // Reads at most maxBytes; fails, naming the path, when the file cannot be read, is longer, or
    // is not one JSON object.
    [[nodiscard]] static Result<JsonObjectFile> Read(const std::string& path, std::size_t maxBytes);
    // Renames the file to path + suffix (or suffix, "-2", "-3"... when that is taken, so an
    // earlier one is never replaced), so a file that could not be used is kept for whoever
    // wants to look at it. Returns the new name.
    [[nodiscard]] static Result<std::string> MoveAside(const std::string& path, const std::string& suffix);

    [[nodiscard]] bool Has(std::string_view key) const;
    // Empty when the member is missing or holds another kind of value.
    [[nodiscard]] std::optional<double> Number(std::string_view key) const;
    [[nodiscard]] std::optional<bool> Bool(std::string_view key) const;
    void SetNumber(std::string_view key, double value);
    void SetBool(std::string_view key, bool value);

    // The object with one member a line, each line indented by `indent` spaces and the closing
    // brace by indent - 2, so it can sit as a member of another object.
    [[nodiscard]] std::string Text(int indent = 2) const;
    // Replaces the file atomically with Text().
    [[nodiscard]] Status Write(const std::string& path) const;

private:
    void SetJson(std::string_view key, std::string json);
    [[nodiscard]] const std::string* JsonOf(std::string_view key) const;

    std::vector<std::pair<std::string, std::string>> members;  // key, the value as compact JSON
};
