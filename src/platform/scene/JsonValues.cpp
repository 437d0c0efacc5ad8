#include "platform/scene/JsonValues.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "platform/core/QuotedInput.h"

using Json = nlohmann::json;

namespace {

// Records where a syntax error is, which the non-throwing parse does not say.
class SyntaxErrorFinder final : public nlohmann::json_sax<Json> {
public:
    std::size_t position = 0;
    std::string what;

    // The value callbacks drop what they are given and return true, which tells the parser to go
    // on until it meets the error.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t offset, const std::string&, const nlohmann::detail::exception& ex) override {
        position = offset;
        what = ex.what();
        // False ends the parse here, so the first error is the one kept.
        return false;
    }
};

}  // namespace

bool ParseJson(std::string_view text, Json& out, std::string& error) {
    // The last argument turns exceptions off, so a syntax error leaves a discarded value in out.
    out = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!out.is_discarded())
        return true;
    SyntaxErrorFinder finder;
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &finder);
    std::size_t line = 1;
    std::size_t column = 1;
    const std::size_t end = std::min(finder.position > 0 ? finder.position - 1 : 0, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    error = "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column);
    if (!parsed && !finder.what.empty()) {
        // The library's text begins with its own error code in brackets; the rest says what.
        std::string what = finder.what;
        const std::size_t colon = what.rfind(": ");
        if (colon != std::string::npos)
            what = what.substr(colon + 2);
        error += ": " + what;
    }
    return false;
}

std::string PointerKey(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    // One pass over single characters keeps the "~" of a new "~1" from being escaped again:
    // "a/b~c" becomes "a~1b~0c".
    for (const char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::discarded:
            return "nothing";
        default: {
            // The replace handler substitutes invalid UTF-8, where the default one would throw
            // while an error message is being built.
            std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
            if (text.size() > 40)
                text = text.substr(0, 37) + "...";
            return text;
        }
    }
}

// Names from a file are outside input: escaped and cut, never echoed raw.
std::string Quoted(std::string_view text) {
    return QuotedInput::Of(text);
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
    // One row of the Levenshtein table is enough: row[j] is the distance from the first i
    // characters of a to the first j of b. "sped" to "speed" gives 1, and swapped neighbours cost
    // 2.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before row[j] is overwritten, because the next column needs it as its
            // diagonal.
            const std::size_t above = row[j];
            // Case is ignored, and the cast matters because tolower is undefined for negative char
            // values.
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool ReadNumber(const Json& value, double& out) {
    if (!value.is_number())
        return false;
    // out is written before the finite check, so use it only when the result is true.
    out = value.get<double>();
    return std::isfinite(out);
}

bool ReadWhole(const Json& value, std::int64_t& out) {
    if (value.is_number_integer()) {
        // An unsigned value above INT64_MAX, such as 9223372036854775808, would turn negative in
        // the conversion below.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            return false;
        }
        out = value.get<std::int64_t>();
        return true;
    }
    double d = 0.0;
    // 3.0 passes as 3, while 3.5 is refused. The 9e15 limit lies just under 2^53, up to which a
    // double holds whole numbers exactly.
    if (!ReadNumber(value, d) || std::floor(d) != d || std::fabs(d) > 9e15)
        return false;
    out = static_cast<std::int64_t>(d);
    return true;
}
