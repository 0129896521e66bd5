// Float field of 15 characters with 6 significant digits, and integer fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include <cstdio>
#include <cstdlib>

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

// Independent oracle: the C library's exact decimal conversion for the 6 digits (an exact
// tie, seen as a 7-digit text ending in 5 that reads back exactly, goes away from zero),
// then the layout rules written out again.
std::string referenceField(float x) {
    const double m = std::fabs(static_cast<double>(x));
    char text[64];
    std::snprintf(text, sizeof text, "%.6e", m);
    std::string digits;
    int e10 = 0;
    if (text[7] == '5' && std::strtod(text, nullptr) == m) {
        long d = std::strtol(std::string(text, 1).append(text + 2, 5).c_str(), nullptr, 10) + 1;
        e10 = std::atoi(text + 9);
        if (d == 1000000) {
            d = 100000;
            ++e10;
        }
        digits = std::to_string(d);
    } else {
        std::snprintf(text, sizeof text, "%.5e", m);
        digits = std::string(text, 1).append(text + 2, 5);
        e10 = std::atoi(text + 8);
    }
    std::string body = x < 0 ? "-" : "";
    if (e10 >= -1 && e10 <= 5) {
        const int k = e10 + 1;
        const auto cut = static_cast<std::size_t>(k);
        body += k == 0 ? "0." + digits : digits.substr(0, cut) + "." + digits.substr(cut);
        return std::string(11 - body.size(), ' ') + body + "    ";
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", e10 + 1 < 0 ? '-' : '+', std::abs(e10 + 1));
    body += "0." + digits + exponent;
    return std::string(15 - body.size(), ' ') + body;
}

// Property: agrees with the oracle on floats of every exponent (random bit patterns,
// subnormals included) and on runs of neighbouring floats around rounding boundaries.
TEST(FloatField15, AgreesWithTheExactOracle) {
    std::uint32_t bits = 0x2545F491u;
    std::vector<float> values;
    for (int i = 0; i < 300000; ++i) {
        bits ^= bits << 13;
        bits ^= bits >> 17;
        bits ^= bits << 5;
        float x;
        std::memcpy(&x, &bits, sizeof x);
        if (std::isfinite(x) && x != 0.0f) values.push_back(x);
    }
    for (const float centre : {999999.5f, 99999.95f, 0.0999999f, 0.1f, 123456.5f, 1.000005f, 9.999995e-3f,
                               12345.25f, 1234565.0f, 9.9999995e20f, 1.17549435e-38f}) {
        float up = centre, down = centre;
        for (int i = 0; i < 2000; ++i) {
            values.push_back(up);
            values.push_back(-down);
            up = std::nextafter(up, INFINITY);
            down = std::nextafter(down, 0.0f);
        }
    }
    int mismatches = 0;
    for (const float x : values) {
        const std::string expected = referenceField(x);
        if (textio::floatField15(x) != expected && ++mismatches <= 10)
            ADD_FAILURE() << std::hexfloat << x << ": " << textio::floatField15(x) << " vs " << expected;
    }
    EXPECT_EQ(mismatches, 0);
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
