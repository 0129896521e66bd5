// Field renderers. Float field of 15 characters with 6 significant digits:
//   zero                       "       0.000000" (a negative zero shows no sign)
//   0.1 <= |r| < 1000000        fixed form right-aligned in 11 characters, then 4 blanks,
//                               6 - k decimals where k counts the digits before the point
//   otherwise                   "0.dddddd" "E" sign and two digits, right-aligned in 15
// where r is x rounded to 6 significant digits (the test is made on r). The rounding
// is on the exact binary value; a value exactly halfway between two 6-digit results
// rounds away from zero (12345.25 gives 12345.3, 1234565 gives 0.123457E+07).
// Non-finite values, right-aligned in 15: "NaN", "Infinity", "-Infinity".
#include "textio/fields.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace textio::detail {

namespace {

// The exponent of a to_chars scientific text, from its 'e' to its end.
int exponentOf(const char* e, const char* end) {
    const bool negative = e[1] == '-';
    int value = 0;
    for (const char* q = e + 2; q < end; ++q) value = value * 10 + (*q - '0');
    return negative ? -value : value;
}

// x = (s / 2) * 10^p exactly, with s odd and 200001 <= s <= 1999999, makes x a tie
// between two 6-digit results. With x = m * 2^e, m odd, this holds iff p = e + 1 and
// s = m * 5^(-p); it can only happen for small |p|.
bool exactTie(float magnitude, std::uint32_t& digits6, int& exponent10) {
    int e2 = 0;
    const float frac = std::frexp(magnitude, &e2);  // magnitude = frac * 2^e2, frac in [0.5, 1)
    std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(frac, 24));
    int e = e2 - 24;
    while ((m & 1u) == 0) {
        m >>= 1;
        ++e;
    }
    const int p = e + 1;
    if (p > 9 || p < -12) return false;
    std::uint64_t s = m;
    if (p >= 0) {
        for (int i = 0; i < p; ++i) {
            if (s % 5 != 0) return false;
            s /= 5;
        }
    } else {
        for (int i = 0; i < -p; ++i) {
            s *= 5;
            if (s > 1999999) return false;
        }
    }
    if (s < 200001 || s > 1999999) return false;
    // x = (s/2) * 10^p; away from zero gives (s+1)/2 at 10^p.
    std::uint64_t rounded = (s + 1) / 2;
    int scale = p;
    if (rounded == 1000000) {
        rounded = 100000;
        ++scale;
    }
    digits6 = static_cast<std::uint32_t>(rounded);
    exponent10 = scale + 5;  // r = d.ddddd * 10^exponent10
    return true;
}

// Slow exact path: the exact tie test, else the correctly rounded 6-digit text of the
// exact binary value.
void roundTo6Exact(float magnitude, char digits[6], int& exponent10) {
    std::uint32_t tieDigits = 0;
    if (exactTie(magnitude, tieDigits, exponent10)) {
        for (int i = 5; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + tieDigits % 10);
            tieDigits /= 10;
        }
        return;
    }
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, static_cast<double>(magnitude), std::chars_format::scientific, 5);
    digits[0] = text[0];  // text: d.ddddde[+-]XX
    std::memcpy(digits + 1, text + 2, 5);
    exponent10 = exponentOf(text + 7, r.ptr);
}

// The six significant digits of |x| rounded, and the power of ten of the first one.
// Fast path for normal floats through the shortest text S that reads back as x: x and S
// lie within half a float unit of each other, far less than half a unit of the sixth
// digit, so no 6-digit rounding boundary lies strictly between them (such a boundary,
// 7 digits long, would itself be a shorter or closer text of x). Rounding S to 6 digits
// therefore rounds x, unless S is 7 digits ending in 5, which the exact path decides.
void roundTo6(float magnitude, char digits[6], int& exponent10) {
    if (magnitude < std::numeric_limits<float>::min()) return roundTo6Exact(magnitude, digits, exponent10);
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
    char shortest[9];
    int count = 0;
    const char* p = text;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') shortest[count++] = *p;
    exponent10 = exponentOf(p, r.ptr);
    if (count == 7 && shortest[6] == '5') return roundTo6Exact(magnitude, digits, exponent10);
    for (int i = 0; i < 6; ++i) digits[i] = i < count ? shortest[i] : '0';
    if (count <= 6 || shortest[6] < '5') return;
    int i = 5;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
        ++digits[i];
    } else {  // 999999|5... becomes 100000 of the next power of ten
        digits[0] = '1';
        ++exponent10;
    }
}

void rightAlign(char* out, int width, const char* text, int length) {
    std::memset(out, ' ', static_cast<std::size_t>(width - length));
    std::memcpy(out + width - length, text, static_cast<std::size_t>(length));
}

}  // namespace

void putFloatField15(char* out, float x) {
    if (std::isnan(x)) return rightAlign(out, kFloatFieldWidth, "NaN", 3);
    if (std::isinf(x)) return x > 0 ? rightAlign(out, kFloatFieldWidth, "Infinity", 8)
                                    : rightAlign(out, kFloatFieldWidth, "-Infinity", 9);
    if (x == 0.0f) return rightAlign(out, kFloatFieldWidth, "0.000000", 8);
    char digits[6];
    int e10 = 0;
    roundTo6(std::fabs(x), digits, e10);
    char text[16];
    int n = 0;
    if (x < 0) text[n++] = '-';
    if (e10 >= -1 && e10 <= 5) {
        const int k = e10 + 1;  // digits in front of the point
        if (k == 0) text[n++] = '0';
        for (int i = 0; i < 6; ++i) {
            if (i == k) text[n++] = '.';
            text[n++] = digits[i];
        }
        if (k == 6) text[n++] = '.';
        rightAlign(out, 11, text, n);
        std::memset(out + 11, ' ', 4);
        return;
    }
    const int shown = e10 + 1;  // 0.dddddd times 10^shown
    text[n++] = '0';
    text[n++] = '.';
    for (int i = 0; i < 6; ++i) text[n++] = digits[i];
    text[n++] = 'E';
    text[n++] = shown < 0 ? '-' : '+';
    const int a = shown < 0 ? -shown : shown;
    text[n++] = static_cast<char>('0' + a / 10);
    text[n++] = static_cast<char>('0' + a % 10);
    rightAlign(out, kFloatFieldWidth, text, n);
}

bool putIntegerField(char* out, std::int64_t value, int width) {
    if (width <= 0) return width == 0;
    char text[24];
    const auto r = std::to_chars(text, text + sizeof text, value);
    const int length = static_cast<int>(r.ptr - text);
    if (length > width) {
        std::memset(out, '*', static_cast<std::size_t>(width));
        return false;
    }
    rightAlign(out, width, text, length);
    return true;
}

}  // namespace textio::detail
