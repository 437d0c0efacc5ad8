/*
 * Checks the exact text JsonText gives for floats, booleans and the lowest int.
 */
#include <gtest/gtest.h>
#include <limits>

#include "progress/JsonText.h"
#include "progress/SaveStreamBuilder.h"

// Nine significant digits tell any two floats apart, so 0.1f prints as 0.100000001. JSON has no
// number for NaN or the infinities, so those come out as quoted names.
TEST(JsonText, WritesFloatsWithNineSignificantDigitsAndNamesTheRest) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.0f, "1"},
        {0.1f, "0.100000001"},
        {61.5f, "61.5"},
        {123456789.0f, "123456792"},
        {3.4028235e38f, "3.40282347e+38"},
        {FloatFromBits(0x00000001), "1.40129846e-45"},
        {FloatFromBits(0x7fc00000), "\"NaN\""},
        {FloatFromBits(0xffa00bad), "\"NaN\""},
        {std::numeric_limits<float>::infinity(), "\"Infinity\""},
        {-std::numeric_limits<float>::infinity(), "\"-Infinity\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JsonText(c.value), c.text);
    }
    EXPECT_EQ(JsonText(true), "true");
    EXPECT_EQ(JsonText(false), "false");
    // Written as a subtraction because 2147483648 doesn't fit in an int before the minus sign
    // applies.
    EXPECT_EQ(JsonText(-2147483647 - 1), "-2147483648");
}
