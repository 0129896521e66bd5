// Float field of 15 characters with 6 significant digits, and integer fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "textio/formats.h"

namespace {

struct FloatCase {
    float x;
    const char* field;
};

TEST(FloatField15, RendersEveryKindOfValue) {
    const FloatCase cases[] = {
        // zero, and negative zero without sign
        {0.0f, "       0.000000"},
        {-0.0f, "       0.000000"},
        // fixed form: right-aligned in 11, then four blanks
        {0.5f, "   0.500000    "},
        {-1.25f, "   -1.25000    "},
        {1999.5f, "    1999.50    "},
        {1990.5f, "    1990.50    "},
        {123456.7f, "    123457.    "},
        {1.0f, "    1.00000    "},
        {0.1f, "   0.100000    "},
        {-999999.0f, "   -999999.    "},
        {999999.4f, "    999999.    "},
        {-0.123456f, "  -0.123456    "},
        // the test is made on the rounded value
        {0.09999996f, "   0.100000    "},
        {999999.6f, "   0.100000E+07"},
        // exponent form: right-aligned in 15
        {0.0123f, "   0.123000E-01"},
        {25000000.0f, "   0.250000E+08"},
        {-0.00001f, "  -0.100000E-04"},
        {1234567.0f, "   0.123457E+07"},
        {0.05f, "   0.500000E-01"},
        {0.09999f, "   0.999900E-01"},
        {std::numeric_limits<float>::max(), "   0.340282E+39"},
        {-std::numeric_limits<float>::max(), "  -0.340282E+39"},
        {std::numeric_limits<float>::min(), "   0.117549E-37"},
        {std::numeric_limits<float>::denorm_min(), "   0.140130E-44"},
        // exact ties between two 6-digit results round away from zero
        {12345.25f, "    12345.3    "},
        {-12345.25f, "   -12345.3    "},
        {100000.5f, "    100001.    "},
        {999999.5f, "   0.100000E+07"},
        {1234565.0f, "   0.123457E+07"},
        {1.234565e-3f, "   0.123457E-02"},  // not a tie in binary: above the half
        {0.0001234565f, "   0.123456E-03"},
        // non-finite values
        {std::numeric_limits<float>::quiet_NaN(), "            NaN"},
        {std::numeric_limits<float>::infinity(), "       Infinity"},
        {-std::numeric_limits<float>::infinity(), "      -Infinity"},
    };
    for (const FloatCase& c : cases) EXPECT_EQ(textio::floatField15(c.x), c.field) << "x = " << c.x;
}

// Property: every finite float gives 15 characters whose number reads back within half a
// unit of the sixth significant digit.
TEST(FloatField15, ReadsBackWithinHalfAUnitOfTheSixthDigit) {
    std::uint32_t bits = 0x00000001u;
    for (int i = 0; i < 200000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float x;
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x) || x == 0.0f) continue;
        const std::string field = textio::floatField15(x);
        ASSERT_EQ(field.size(), 15u);
        const double back = std::stod(field);
        const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(static_cast<double>(x)))) - 5);
        EXPECT_LE(std::fabs(back - x), 0.5 * unit * (1 + 1e-6)) << field << " " << x;
    }
}

struct IntegerCase {
    std::int64_t value;
    int width;
    const char* field;
};

TEST(IntegerField, RightAlignsOrFillsWithAsterisks) {
    const IntegerCase cases[] = {
        {0, 12, "           0"},
        {3, 12, "           3"},
        {-5, 3, " -5"},
        {-2147483648LL, 12, " -2147483648"},
        {2147483647, 10, "2147483647"},
        {-999999999, 10, "-999999999"},
        {-2147483648LL, 10, "**********"},
        {1234, 3, "***"},
        {-10, 2, "**"},
    };
    for (const IntegerCase& c : cases) EXPECT_EQ(textio::integerField(c.value, c.width), c.field) << c.value;
}

}  // namespace
