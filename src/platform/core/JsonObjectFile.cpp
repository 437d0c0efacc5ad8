#include "platform/core/JsonObjectFile.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"

namespace {

using json = nlohmann::json;

// An indent of -1 keeps the value on one line. The replace handler puts a replacement character
// where a string holds invalid UTF-8; the default handler would throw.
std::string Compact(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<json> ParseValue(const std::string& text) {
    // The false turns exceptions off, so bad text comes back as a discarded value.
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

// How deep arrays and objects go, read from the text without parsing it, so a file nested
// thousands deep is refused before a parser or a writer of the value walks it.
std::size_t NestingOf(std::string_view text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

Result<JsonObjectFile> JsonObjectFile::Parse(std::string_view text, const std::string& name) {
    if (NestingOf(text) > MaxNesting)
        return Result<JsonObjectFile>::Fail(name + ": values nested deeper than " +
                                            std::to_string(MaxNesting) +
                                            " levels; this file holds plain values");
    // Members keep the file's order, which a plain json object would sort away.
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    if (parsed.is_discarded())
        return Result<JsonObjectFile>::Fail(name + ": not valid JSON");
    if (!parsed.is_object())
        return Result<JsonObjectFile>::Fail(name + ": expected a JSON object");
    JsonObjectFile file;
    for (const auto& [key, value] : parsed.items())
        file.members.emplace_back(
            key, value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    return file;
}

Result<JsonObjectFile> JsonObjectFile::Read(const std::string& path, std::size_t maxBytes) {
    const Result<std::string> text = Files::ReadText(path, maxBytes);
    if (!text)
        return Result<JsonObjectFile>::Fail(text.Error());
    return Parse(*text, path);
}

Result<std::string> JsonObjectFile::MoveAside(const std::string& path, const std::string& suffix) {
    Result<std::string> moved = Files::MoveAside(path, suffix);
    if (!moved)
        return Result<std::string>::Fail("cannot move " + path + " aside: " + moved.Error());
    return moved;
}

bool JsonObjectFile::Has(std::string_view key) const {
    return JsonOf(key) != nullptr;
}

std::optional<double> JsonObjectFile::Number(std::string_view key) const {
    const std::string* text = JsonOf(key);
    if (text == nullptr)
        return std::nullopt;
    const std::optional<json> value = ParseValue(*text);
    // Types are not converted: a member stored as "5" in quotes, or as true, reads as empty here.
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

std::optional<bool> JsonObjectFile::Bool(std::string_view key) const {
    const std::string* text = JsonOf(key);
    if (text == nullptr)
        return std::nullopt;
    const std::optional<json> value = ParseValue(*text);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

void JsonObjectFile::SetNumber(std::string_view key, double value) {
    // JSON has no NaN or infinity; the library dumps them as null, which Number then reads as
    // empty.
    SetJson(key, Compact(json(value)));
}

void JsonObjectFile::SetBool(std::string_view key, bool value) {
    SetJson(key, value ? "true" : "false");
}

std::string JsonObjectFile::Text(int indent) const {
    if (members.empty())
        return "{}";
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    // An indent of 4 puts the closing brace at 2 spaces; below 2 the subtraction is skipped, as a
    // negative count would turn into a huge size.
    const std::string closing(static_cast<std::size_t>(indent >= 2 ? indent - 2 : 0), ' ');
    std::string text = "{\n";
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Dumping the key as a JSON string adds the quotes and escapes; the value is already JSON
        // and goes in as it is.
        text += pad + Compact(json(members[i].first)) + ": " + members[i].second;
        text += i + 1 < members.size() ? ",\n" : "\n";
    }
    return text + closing + "}";
}

Status JsonObjectFile::Write(const std::string& path) const {
    const std::string text = Text() + "\n";
    return Files::AtomicReplace(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void JsonObjectFile::SetJson(std::string_view key, std::string json) {
    for (auto& [name, value] : members) {
        // A known key is changed where it stands, so setting it does not move it; a new key goes
        // to the end.
        if (name == key) {
            value = std::move(json);
            return;
        }
    }
    members.emplace_back(std::string(key), std::move(json));
}

// The pointer leads into members, so it holds only until the list is next changed.
const std::string* JsonObjectFile::JsonOf(std::string_view key) const {
    for (const auto& [name, value] : members) {
        if (name == key)
            return &value;
    }
    return nullptr;
}
