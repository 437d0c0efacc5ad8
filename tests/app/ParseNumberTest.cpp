/*
 * Runs ParseFiniteNumber over a table of texts and checks both its answer and what it leaves in
 * the output value.
 */
#include <gtest/gtest.h>

#include "app/ParseNumber.h"

TEST(ParseNumber, TakesDecimalsOnly) {
    struct Case {
        const char* text;
        bool accepted;
        double value;
    };
    // 1e999 is well formed but too large for a double, which ends near 1.8e308, so it is refused
    // like inf.
    const Case cases[] = {
        {"12", true, 12.0},    {"-0.5", true, -0.5},   {"+3", true, 3.0},    {".25", true, 0.25},
        {"2.", true, 2.0},     {"1e3", true, 1000.0},  {"1E-2", true, 0.01}, {"", false, 0.0},
        {"0x10", false, 0.0},  {"0X1p4", false, 0.0},  {"inf", false, 0.0},  {"-infinity", false, 0.0},
        {"nan", false, 0.0},   {"NAN(1)", false, 0.0}, {" 1", false, 0.0},   {"1 ", false, 0.0},
        {"1x", false, 0.0},    {".", false, 0.0},      {"1e", false, 0.0},   {"1e+", false, 0.0},
        {"1e999", false, 0.0}, {"--1", false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\"");
        // No case has the value -7, so finding it afterwards shows that a refused text left the
        // output alone.
        double value = -7.0;
        EXPECT_EQ(ParseFiniteNumber(c.text, value), c.accepted);
        EXPECT_DOUBLE_EQ(value, c.accepted ? c.value : -7.0);
    }
}
