// Fuzz target: the 15-character float field of a result row, for every float the input
// spells (4 bytes each). Checks, for a finite float x, against a rendering built here from
// snprintf: the exact decimal expansion of x (printed with 120 digits) rounded to 6
// significant digits, halves away from zero; the fixed form for 0.1 <= r < 1000000,
// printed with snprintf("%.*f"), else 0.ddddddE+nn. And the field read back (strtod)
// rounds to the same 6 significant digits. Zero has no sign; NaN and the infinities have
// their words.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textio/formats.h"

namespace {

void check(bool ok, const char* what, float x, const std::string& field) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s for %a: [%s]\n", what, static_cast<double>(x), field.c_str());
        std::abort();
    }
}

std::string rightAligned(const std::string& text, std::size_t width) {
    return std::string(width - text.size(), ' ') + text;
}

// Six digits of |x| rounded half away from zero, and the power of ten of the first.
void sixDigits(float x, char digits[7], int& exponent10) {
    char exact[160];
    std::snprintf(exact, sizeof exact, "%.120e", std::fabs(static_cast<double>(x)));  // d.ddd...e+XX
    char all[8];
    all[0] = exact[0];
    std::memcpy(all + 1, exact + 2, 6);
    exponent10 = std::atoi(std::strchr(exact, 'e') + 1);
    std::memcpy(digits, all, 6);
    digits[6] = '\0';
    if (all[6] >= '5') {
        int i = 5;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            ++exponent10;
        }
    }
}

std::string expectedField(float x) {
    if (std::isnan(x)) return rightAligned("NaN", 15);
    if (std::isinf(x)) return rightAligned(x > 0 ? "Infinity" : "-Infinity", 15);
    if (x == 0.0f) return rightAligned("0.000000", 15);
    char digits[7];
    int e = 0;
    sixDigits(x, digits, e);
    const std::string sign = x < 0 ? "-" : "";
    char text[64];
    if (e >= -1 && e <= 5) {
        const int k = e + 1;  // digits in front of the point
        std::snprintf(text, sizeof text, "%c.%se%d", digits[0], digits + 1, e);
        const double rounded = std::strtod(text, nullptr);
        std::snprintf(text, sizeof text, "%.*f", 6 - k, rounded);
        std::string fixed = sign + text;
        if (k == 6) fixed += '.';
        return rightAligned(fixed, 11) + "    ";
    }
    std::snprintf(text, sizeof text, "0.%sE%c%02d", digits, e + 1 < 0 ? '-' : '+', std::abs(e + 1));
    return rightAligned(sign + text, 15);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at + 4 <= size; at += 4) {
        float x;
        std::memcpy(&x, data + at, 4);
        const std::string field = textio::floatField15(x);
        check(field.size() == 15, "15 characters", x, field);
        check(field == expectedField(x), "the snprintf rendering", x, field);
        if (!std::isfinite(x) || x == 0.0f) continue;
        // Read back, the text rounds to the same six digits.
        const double back = std::strtod(field.c_str(), nullptr);
        char again[32], first[32];
        std::snprintf(again, sizeof again, "%.5e", std::fabs(back));
        char digits[7];
        int e = 0;
        sixDigits(x, digits, e);
        std::snprintf(first, sizeof first, "%c.%se%+03d", digits[0], digits + 1, e);
        check(std::strcmp(again, first) == 0, "read back, the same six digits", x, field);
        check((back < 0) == (x < 0), "read back, the same sign", x, field);
    }
    return 0;
}
