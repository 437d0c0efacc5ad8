#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Outside input as a message may show it: in double quotes, at most MaxShown characters, each
// byte outside printable ASCII (a NUL, a control, a byte of another encoding) and each quote or
// backslash escaped, so a message can never carry binary to a terminal or a log, nor be a
// megabyte long. A longer input ends in "..." and its length in bytes.
class QuotedInput {
public:
    static constexpr std::size_t MaxShown = 80;
    [[nodiscard]] static std::string Of(std::string_view input);
    // The same without the quotes, for input that reads as a word of the message (an option).
    [[nodiscard]] static std::string Bare(std::string_view input);
};
