// The result-row grammar read back (see result_reader.h). The checks of a line run in order:
// plain text, length, then the fields from left to right; the first fault is the one named.
#include "api/result_reader.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <limits>

#include "api/result_rows.h"
#include "textio/formats.h"

namespace api {

namespace {

using textio::kMomentsWidth, textio::kResultFloatWidth;
// Each of the three float fields is this wide; together with kMomentsWidth it fixes every field's
// columns below.
constexpr std::size_t kFloat = kResultFloatWidth;
// The fields lie end to end: with widths 15 and 10, time is columns 0-15, spectral 15-30, hurst
// 30-45 and moments 45-55. readRow reads the first three by index into values[0..2] and treats the
// last as the integer, so this order must hold.
constexpr std::array kFields{ResultField{"time", "time mark", 0, kFloat},
                             ResultField{"spectral", "spectral exponent", kFloat, 2 * kFloat},
                             ResultField{"hurst", "Hurst exponent", 2 * kFloat, 3 * kFloat},
                             ResultField{"moments", "vanishing moments", 3 * kFloat, 3 * kFloat + kMomentsWidth}};
// The build fails unless the last field ends exactly at textio's row length, so a width changed in
// formats.h cannot leave the table short or long.
static_assert(kFields.back().last == textio::kResultRowLength);

bool digit(char c) { return c >= '0' && c <= '9'; }

// A piece of a line for a message: cut at 40 characters, in single quotes, with \, ', tab, CR
// and LF escaped by a backslash and other control characters as \xHH.
std::string shown(std::string_view text) {
    // Example: a 60-character line shows its first 40 characters followed by ..., all inside the
    // quotes.
    constexpr std::size_t kLimit = 40;
    std::string cut(text.substr(0, kLimit));
    if (text.size() > kLimit) cut += "...";
    std::string out = "'";
    for (const char c : cut) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\'': out += "\\'"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default:
                // Printable ASCII stays as it is. Other control bytes and bytes above 0x7f become
                // \xHH; the cast to unsigned char keeps a byte such as 0xC3 from printing as a
                // negative number.
                if (c >= ' ' && c <= '~') {
                    out += c;
                } else {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
                    out += hex;
                }
        }
    }
    return out + "'";
}

// The piece without the blanks around it; empty when blanks stand inside it too.
std::string_view token(std::string_view piece) {
    // An all-blank piece gives an empty token, and every token test below rejects an empty token.
    const std::size_t begin = piece.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    const std::size_t end = piece.find_last_not_of(' ') + 1;
    const std::string_view inner = piece.substr(begin, end - begin);
    // Example: '   1.5E+03' gives '1.5E+03', while '  1 5' gives empty, so a blank inside a field
    // is reported as a wrong value.
    return inner.find(' ') == std::string_view::npos ? inner : std::string_view{};
}

// -?(\d+\.\d*|\.\d+)(E[+-]\d{2,3})?, NaN, Infinity or -Infinity.
bool floatToken(std::string_view t) {
    // The three words must match whole and with this case; 'nan' or 'inf' fall through to the
    // shape test and fail it.
    if (t == "NaN" || t == "Infinity" || t == "-Infinity") return true;
    std::size_t i = t.starts_with('-') ? 1 : 0;
    const std::size_t whole = i;
    while (i < t.size() && digit(t[i])) ++i;
    const std::size_t wholeDigits = i - whole;
    // A point is required: '12' alone is rejected.
    if (i == t.size() || t[i] != '.') return false;
    ++i;
    const std::size_t fraction = i;
    while (i < t.size() && digit(t[i])) ++i;
    // There must be digits on at least one side of the point: '1.', '.5' and '-.5' pass, while '.'
    // and '-.' fail.
    if (wholeDigits == 0 && i == fraction) return false;
    if (i == t.size()) return true;
    // Only an uppercase 'E' followed by a sign may follow the digits, so '1.0e+05' and '1.0E5'
    // fail.
    if (t[i] != 'E' || i + 1 == t.size() || (t[i + 1] != '+' && t[i + 1] != '-')) return false;
    const std::size_t exponent = i + 2;
    i = exponent;
    while (i < t.size() && digit(t[i])) ++i;
    // The exponent needs two or three digits: '1.0E+05' and '1.0E-100' pass, '1.0E+5' and
    // '1.0E+1000' fail.
    return i == t.size() && (i - exponent == 2 || i - exponent == 3);
}

double floatValue(std::string_view t) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    if (t == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (t == "Infinity") return kInf;
    if (t == "-Infinity") return -kInf;
    double value = 0.0;
    // floatToken has already checked the shape, so from_chars takes the whole token, and the only
    // failure left is a value outside double's range.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec == std::errc::result_out_of_range) {  // beyond double's range: infinite, or zero below it
        // Example: '1.0E+999' becomes infinity and '-1.0E-999' becomes -0.0; the token's leading
        // minus keeps the sign.
        const bool large = t.find("E+") != std::string_view::npos;
        const bool negative = t.starts_with('-');
        value = large ? (negative ? -kInf : kInf) : (negative ? -0.0 : 0.0);
    }
    return value;
}

// -?\d+
bool integerToken(std::string_view t) {
    const std::size_t first = t.starts_with('-') ? 1 : 0;
    // A lone '-' is rejected, and so is an empty token.
    if (t.size() == first) return false;
    for (std::size_t i = first; i < t.size(); ++i)
        if (!digit(t[i])) return false;
    return true;
}

// The fault of one line (without its line end), or empty for a row; the row's values go to r.
std::string readRow(std::string_view line, ResultRows& r) {
    // A byte of 0 or above 0x7f stops the line before its length is checked, so a UTF-8 or binary
    // file reports its first such column, counted from 1.
    for (std::size_t k = 0; k < line.size(); ++k) {
        const auto byte = static_cast<unsigned char>(line[k]);
        if (byte == 0 || byte > 0x7f) {
            char text[96];
            std::snprintf(text, sizeof text, "expected a result row of plain text, found byte 0x%02x at column %zu",
                          byte, k + 1);
            return text;
        }
    }
    // The expected length is measured from a row the writer formats, so the reader follows any
    // change in the writer's widths.
    const std::size_t length = resultRowLength();
    if (line.size() != length)
        return std::string("expected a row of ")
            .append(std::to_string(length))
            .append(" characters (time mark, spectral exponent and Hurst exponent in fields of ")
            .append(std::to_string(kResultFloatWidth))
            .append(" characters, vanishing moments in a field of ")
            .append(std::to_string(kMomentsWidth))
            .append("), found ")
            .append(std::to_string(line.size()))
            .append(" characters: ")
            .append(shown(line));
    std::array<double, 3> values{};
    for (std::size_t f = 0; f < kFields.size(); ++f) {
        const ResultField& field = kFields[f];
        // field.first and field.last are 0-based and half-open; the message shows them 1-based and
        // inclusive, so the time field reads 'columns 1-15'.
        const std::string_view piece = line.substr(field.first, field.last - field.first);
        const std::string where = "columns " + std::to_string(field.first + 1) + "-" + std::to_string(field.last) +
                                  " (" + std::string(field.name) + "): ";
        const std::string width = std::to_string(piece.size());
        const std::string_view t = token(piece);
        // Only the first three fields, whose indices fit values, are read as floats; the moments
        // field is the one that reaches the integer check.
        if (f < values.size()) {
            if (!floatToken(t))
                return where + "expected a number, NaN, Infinity or -Infinity right-aligned in " + width +
                       " characters, found " + shown(piece);
            values[f] = floatValue(t);
            continue;
        }
        if (!integerToken(t))
            return where + "expected an integer right-aligned in " + width + " characters, found " + shown(piece);
        std::int64_t moments = 0;
        // A token of integerToken's shape may exceed 32 bits, so it is read into 64 bits and then
        // bounded; a value beyond 64 bits sets ec and gets the same message.
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), moments);
        if (ec != std::errc{} || moments < std::numeric_limits<std::int32_t>::min() ||
            moments > std::numeric_limits<std::int32_t>::max())
            return where + "expected an integer from -2147483648 to 2147483647, found " + shown(piece);
        // Values are pushed only while the last field is read, after every check of the line has
        // passed, so the four vectors always keep one length.
        r.time.push_back(values[0]);
        r.spectral.push_back(values[1]);
        r.hurst.push_back(values[2]);
        r.moments.push_back(static_cast<std::int32_t>(moments));
    }
    return {};
}

}  // namespace

ResultRows parseResultRows(std::string_view bytes, const std::string& path) {
    ResultRows r;
    std::int64_t number = 0;
    while (!bytes.empty()) {
        // Lines are split at LF. A file ending in LF adds no empty last line, a file without a
        // final LF still yields its last line, and an empty file yields no rows.
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
        // Only one CR just before the LF is removed; a CR anywhere else stays in the line and
        // fails the length or a field check.
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Lines are counted from 1 for the message; a blank line is counted too and fails the
        // length check.
        ++number;
        const std::string fault = readRow(line, r);
        if (!fault.empty()) throw ResultRowError(path + ", line " + std::to_string(number) + ": " + fault);
    }
    return r;
}

// Exposes the table so hosts can match their frame columns and messages to the fields the reader
// checks.
std::span<const ResultField> resultFields() { return kFields; }

}  // namespace api
