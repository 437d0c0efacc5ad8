#include "platform/core/QuotedInput.h"

namespace {

void AppendEscaped(std::string& out, unsigned char c) {
    static const char digits[] = "0123456789abcdef";
    switch (c) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            break;
    }
    if (c >= 0x20 && c < 0x7f) {
        out += static_cast<char>(c);
        return;
    }
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 0xf];
}

}  // namespace

std::string QuotedInput::Bare(std::string_view input) {
    std::string out;
    const std::size_t shown = input.size() < MaxShown ? input.size() : MaxShown;
    for (std::size_t i = 0; i < shown; ++i)
        AppendEscaped(out, static_cast<unsigned char>(input[i]));
    if (shown < input.size())
        out += "... (" + std::to_string(input.size()) + " bytes)";
    return out;
}

std::string QuotedInput::Of(std::string_view input) {
    const std::size_t shown = input.size() < MaxShown ? input.size() : MaxShown;
    const std::string bare = Bare(input);
    // The note of the length stays outside the quotes.
    if (shown < input.size()) {
        const std::size_t note = bare.rfind("... (");
        return "\"" + bare.substr(0, note) + "\"" + bare.substr(note);
    }
    return "\"" + bare + "\"";
}
