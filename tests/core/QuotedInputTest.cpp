#include <gtest/gtest.h>
#include <string>

#include "platform/core/QuotedInput.h"

// What a message shows of input it refuses: never a raw byte a terminal would act on, never
// more than a line's worth.
TEST(QuotedInput, ShowsAtMostEightyPrintableCharactersEscaped) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string input;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "Jump", "\"Jump\""},
        {"empty", "", "\"\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"NUL and escape", "a\0b\x1b[2J"s, "\"a\\x00b\\x1b[2J\""},
        {"line breaks", "one\ntwo\r\t", "\"one\\ntwo\\r\\t\""},
        {"bytes of another encoding", "caf\xc3\xa9", "\"caf\\xc3\\xa9\""},
        {"exactly the most", std::string(80, 'x'), "\"" + std::string(80, 'x') + "\""},
        {"a megabyte", std::string(1u << 20, 'y'), "\"" + std::string(80, 'y') + "\"... (1048576 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = QuotedInput::Of(c.input);
        EXPECT_EQ(shown, c.shown);
        for (char ch : shown)
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << static_cast<int>(ch);
    }
}
