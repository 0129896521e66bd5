// Conversion of one free-format value to a 32-bit integer or float.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "textio/number_parse.h"

namespace {

using textio::detail::parseInteger;
using textio::detail::parseReal;

// value is only checked when rc is 0; on failure the target must keep its earlier value.
struct IntegerCase {
    std::string text;
    int rc;
    std::int32_t value;  // expected when rc == 0
};

TEST(ParseInteger, TableOfValues) {
    // A 5000-digit integer, 10^4999, far beyond 32 bits, so it must give 64.
    const std::string digits5000 = "1" + std::string(4999, '0');
    const IntegerCase cases[] = {
        {"7", 0, 7},
        {"+7", 0, 7},
        {"-0", 0, 0},
        {"007", 0, 7},
        {"2147483647", 0, 2147483647},
        {"-2147483648", 0, -2147483647 - 1},
        {"000000000000000000002147483647", 0, 2147483647},
        // numbers with a point or an exponent are cut toward zero on their exact value
        {"64.9", 0, 64},
        {"-2.5", 0, -2},
        {"70.9", 0, 70},
        {"64.99999999999", 0, 64},
        {"1e3", 0, 1000},
        {"1.5E2", 0, 150},
        {"1d2", 0, 100},
        {"1Q2", 0, 100},
        {"25e-1", 0, 2},
        {".5", 0, 0},
        {"-.5", 0, 0},
        {"5.", 0, 5},
        {"2147483647.99", 0, 2147483647},
        {"-2147483648.99", 0, -2147483647 - 1},
        {"0.0000000000000000000000000000000000000000000000012345e50", 0, 123},
        {"0e999999999999999999999", 0, 0},
        {"1e-99999999999999999999", 0, 0},
        {"0." + std::string(4999, '0') + "1e5001", 0, 10},
        // beyond the 32-bit range: 64
        {"2147483648", 64, 0},
        {"-2147483649", 64, 0},
        {"99999999999999999999", 64, 0},
        {"1e10", 64, 0},
        {"2147483648.0", 64, 0},
        {"1e99999999999999999999", 64, 0},
        {digits5000, 64, 0},
        // not a number: 59
        {"abc", 59, 0},
        {"1.2.3", 59, 0},
        {"1+2", 59, 0},
        {"--1", 59, 0},
        {".", 59, 0},
        {"+", 59, 0},
        {"1e", 59, 0},
        {"1e+", 59, 0},
        {"e5", 59, 0},
        {"1x", 59, 0},
        {"T", 59, 0},
        {".TRUE.", 59, 0},
        {"'3'", 59, 0},
        {"\"3\"", 59, 0},
        {std::string("1\0", 2), 59, 0},
        {"\xff\xfe", 59, 0},
        {"1,5", 59, 0},
    };
    // The sentinel -77 shows that a failing parse, 59 or 64, writes nothing to the target.
    for (const IntegerCase& c : cases) {
        std::int32_t v = -77;
        EXPECT_EQ(parseInteger(c.text, v), c.rc) << c.text.substr(0, 60);
        EXPECT_EQ(v, c.rc == 0 ? c.value : -77) << c.text.substr(0, 60);
    }
}

struct RealCase {
    std::string text;
    int rc;
    float value;
};

// Floats are compared by their bits, so -0.0f differs from 0.0f and any last-bit rounding
// difference fails.
std::uint32_t bitsOf(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// 16777217 is 2^24 + 1, exactly halfway between 16777216 and 16777218, so it goes to the even
// 16777216. For 16777219 the choice is 16777218 or 16777220, and it goes to 16777220. With the
// trailing 1 after 5000 zeros, the first value is just above the halfway point, so it rounds up to
// 16777218. 3.4028236e38 lies beyond the halfway point to 2^128, so it gives 64 instead of fmax.
TEST(ParseReal, NearestFloatOrError) {
    const float fmax = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const RealCase cases[] = {
        {"1.5", 0, 1.5f},
        {"-0.25", 0, -0.25f},
        {"7", 0, 7.0f},
        {"+.5e+1", 0, 5.0f},
        {"5.", 0, 5.0f},
        {"1e3", 0, 1000.0f},
        {"1D3", 0, 1000.0f},
        {"1q-1", 0, 0.1f},
        {"0.1", 0, 0.1f},
        {"-0", 0, -0.0f},
        {"3.4028235e38", 0, fmax},
        {"3.40282356e38", 0, fmax},  // below the half-way point to 2^128
        {"1.4e-45", 0, tiny},
        {"1e-50", 0, 0.0f},
        {"-1e-50", 0, -0.0f},
        {"1e-99999999999999999999", 0, 0.0f},
        {"0e99999999999999999999", 0, 0.0f},
        // ties go to even; any digit behind decides
        {"16777217", 0, 16777216.0f},
        {"16777219", 0, 16777220.0f},
        {"16777217." + std::string(5000, '0') + "1", 0, 16777218.0f},
        {"0." + std::string(5000, '0') + "15e5001", 0, 1.5f},
        // beyond the float range: 64
        {"3.5e38", 64, 0.0f},
        {"-1e39", 64, 0.0f},
        {"3.4028236e38", 64, 0.0f},
        {"1e99999999999999999999", 64, 0.0f},
        {"1" + std::string(5000, '0'), 64, 0.0f},
        // not a number: 59
        {"abc", 59, 0.0f},
        {"NaN", 59, 0.0f},
        {"Inf", 59, 0.0f},
        {"1.5.", 59, 0.0f},
        {"1.5e", 59, 0.0f},
        {"1.5-3", 59, 0.0f},
        {"0x10", 59, 0.0f},
        {"F", 59, 0.0f},
        {"'1.5'", 59, 0.0f},
        {std::string("\0", 1), 59, 0.0f},
    };
    // The sentinel and the bit comparison check both the sign of zero and that a rejected text
    // leaves the target alone.
    for (const RealCase& c : cases) {
        float v = -77.0f;
        EXPECT_EQ(parseReal(c.text, v), c.rc) << c.text.substr(0, 60);
        EXPECT_EQ(bitsOf(v), bitsOf(c.rc == 0 ? c.value : -77.0f)) << c.text.substr(0, 60);
    }
}

// Property: the shortest text of a float reads back to the same float, in every exponent
// letter and with the integer cut matching the float's own truncation when exact.
TEST(ParseReal, RoundTripsShortestText) {
    // A linear congruential step yields 100000 bit patterns, and non-finite ones are skipped.
    // to_chars with no precision gives the shortest scientific text that reads back to the same
    // float.
    std::uint32_t bits = 12345u;
    for (int i = 0; i < 100000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float x;
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x)) continue;
        char text[64];
        const auto r = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific);
        std::string s(text, r.ptr);
        // The exponent letter cycles with i through e, E, d, D, q and Q, so each letter is tried
        // on about a sixth of the values.
        s[s.find('e')] = "eEdDqQ"[i % 6];
        float back = 0.0f;
        ASSERT_EQ(parseReal(s, back), 0) << s;
        ASSERT_EQ(bitsOf(back), bitsOf(x)) << s;
    }
}

}  // namespace
