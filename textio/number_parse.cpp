// Free-format numbers: optional sign, digits with at most one decimal point (digits on
// at least one side), optional exponent (letter E, D or Q in either case, optional sign,
// digits). Floats go through std::from_chars, which rounds exactly for any length;
// integers are cut toward zero on the decimal digits themselves, never through a float.
#include "textio/number_parse.h"
#include "textio/diagnostic_numbers.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace textio::detail {

namespace {

struct Parts {
    bool negative = false;
    std::string_view whole;     // digits in front of the point
    std::string_view fraction;  // digits behind the point
    bool point = false;
    bool exponentGiven = false;
    std::int64_t exponent = 0;  // saturated at +-kExponentLimit
};

constexpr std::int64_t kExponentLimit = std::int64_t{1} << 50;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isExponentLetter(char c) {
    return c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q';
}

bool split(std::string_view t, Parts& p) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) p.negative = t[i++] == '-';
    const std::size_t wholeStart = i;
    while (i < n && isDigit(t[i])) ++i;
    p.whole = t.substr(wholeStart, i - wholeStart);
    if (i < n && t[i] == '.') {
        p.point = true;
        const std::size_t fractionStart = ++i;
        while (i < n && isDigit(t[i])) ++i;
        p.fraction = t.substr(fractionStart, i - fractionStart);
    }
    if (p.whole.empty() && p.fraction.empty()) return false;
    if (i == n) return true;
    if (!isExponentLetter(t[i++])) return false;
    p.exponentGiven = true;
    bool negativeExponent = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
    if (i == n) return false;
    std::int64_t e = 0;
    for (; i < n; ++i) {
        if (!isDigit(t[i])) return false;
        if (e < kExponentLimit) e = e * 10 + (t[i] - '0');
    }
    p.exponent = negativeExponent ? -std::min(e, kExponentLimit) : std::min(e, kExponentLimit);
    return true;
}

// The digits of whole and fraction read as one sequence.
char digitAt(const Parts& p, std::size_t k) {
    return k < p.whole.size() ? p.whole[k] : p.fraction[k - p.whole.size()];
}

// Position of the first non-zero digit of the sequence (its length when all are zero).
std::size_t firstSignificant(const Parts& p) {
    const std::size_t count = p.whole.size() + p.fraction.size();
    std::size_t k = 0;
    while (k < count && digitAt(p, k) == '0') ++k;
    return k;
}

}  // namespace

int parseInteger(std::string_view text, std::int32_t& value) {
    Parts p;
    if (!split(text, p)) return diagnostic::kSyntaxError;
    const std::size_t count = p.whole.size() + p.fraction.size();
    const std::size_t firstNonZero = firstSignificant(p);
    if (firstNonZero == count) {
        value = 0;
        return 0;
    }
    // The decimal point stands behind digit number pointAt of the sequence.
    const std::int64_t pointAt = static_cast<std::int64_t>(p.whole.size()) + p.exponent;
    const std::int64_t integerDigits = pointAt - static_cast<std::int64_t>(firstNonZero);
    if (integerDigits <= 0) {
        value = 0;
        return 0;
    }
    if (integerDigits > 10) return diagnostic::kInputConversion;
    std::int64_t magnitude = 0;
    for (std::int64_t k = 0; k < integerDigits; ++k) {
        const std::size_t at = firstNonZero + static_cast<std::size_t>(k);
        magnitude = magnitude * 10 + (at < count ? digitAt(p, at) - '0' : 0);
    }
    const std::int64_t signedValue = p.negative ? -magnitude : magnitude;
    if (signedValue < std::numeric_limits<std::int32_t>::min() || signedValue > std::numeric_limits<std::int32_t>::max())
        return diagnostic::kInputConversion;
    value = static_cast<std::int32_t>(signedValue);
    return 0;
}

int parseReal(std::string_view text, float& value) {
    Parts p;
    if (!split(text, p)) return diagnostic::kSyntaxError;
    const std::size_t count = p.whole.size() + p.fraction.size();
    const std::size_t firstNonZero = firstSignificant(p);
    if (firstNonZero == count) {
        value = p.negative ? -0.0f : 0.0f;
        return 0;
    }
    // Power of ten of the leading significant digit: far outside the float range the
    // outcome is known without converting (and the exponent stays small below).
    const std::int64_t lead =
        static_cast<std::int64_t>(p.whole.size()) - 1 - static_cast<std::int64_t>(firstNonZero) + p.exponent;
    if (lead > 40) return diagnostic::kInputConversion;
    if (lead < -50) {
        value = p.negative ? -0.0f : 0.0f;
        return 0;
    }
    // Canonical text for from_chars: [-]whole[.fraction][e exponent].
    constexpr std::size_t kStackText = 256;
    char stackText[kStackText];
    std::string heapText;
    const std::size_t need = 1 + count + 1 + 24;
    char* out = stackText;
    if (need > kStackText) {
        heapText.resize(need);
        out = heapText.data();
    }
    char* w = out;
    if (p.negative) *w++ = '-';
    w = std::copy(p.whole.begin(), p.whole.end(), w);
    if (!p.fraction.empty()) {
        *w++ = '.';
        w = std::copy(p.fraction.begin(), p.fraction.end(), w);
    }
    if (p.exponent != 0) {
        *w++ = 'e';
        w = std::to_chars(w, out + need, p.exponent).ptr;
    }
    float result = 0.0f;
    const auto [end, ec] = std::from_chars(out, w, result, std::chars_format::general);
    if (end != w) return diagnostic::kSyntaxError;
    if (ec == std::errc::result_out_of_range) {
        if (lead >= 0) return diagnostic::kInputConversion;
        value = p.negative ? -0.0f : 0.0f;
        return 0;
    }
    if (ec != std::errc()) return diagnostic::kSyntaxError;
    if (result == std::numeric_limits<float>::infinity() || result == -std::numeric_limits<float>::infinity())
        return diagnostic::kInputConversion;
    value = result;
    return 0;
}

}  // namespace textio::detail
