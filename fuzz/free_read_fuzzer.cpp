// Fuzz target: free-format reads of a whole file, statement after statement, with 1 to 8
// integer and float targets (separators, empty values, slashes, r*v repeats, exponents,
// long lines, NUL and byte 26). Input: byte 0 the repeat exponent of the payload, byte 1
// the number of targets, byte 2 their kinds, then the payload.
// Checks: every statement ends with one of the results a read can have, each consumes at
// least one line, and every blank-separated token that looks like a number converts as
// the C library's strtof / strtoll / strtold say it should (nearest float, integers cut
// toward zero, 64 out of range, 59 otherwise).
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/memory_file.h"
#include "textio/free_read.h"
#include "textio/number_parse.h"

namespace {

constexpr int kChannel = 1;

using fuzz::check;

bool numberCharacters(std::string_view token) {
    for (char c : token)
        if (std::strchr("0123456789+-.eEdDqQ", c) == nullptr || c == '\0') return false;
    return !token.empty();
}

// The token in the C library's spelling: D and Q exponents become e.
std::string cSpelling(std::string_view token) {
    std::string s(token);
    for (char& c : s)
        if (c == 'd' || c == 'D' || c == 'q' || c == 'Q') c = 'e';
    return s;
}

void checkReal(std::string_view token) {
    const std::string c = cSpelling(token);
    errno = 0;
    char* end = nullptr;
    const float expected = std::strtof(c.c_str(), &end);
    const bool whole = end == c.c_str() + c.size() && end != c.c_str();
    float got = 12345.0f;
    const int rc = textio::detail::parseReal(token, got);
    if (!whole) return check(rc == 59 && got == 12345.0f, "real: not a number gives 59 and leaves the target");
    if (std::isinf(expected)) return check(rc == 64 && got == 12345.0f, "real: beyond the float range gives 64");
    check(rc == 0, "real: a number converts");
    check(std::memcmp(&got, &expected, sizeof got) == 0, "real: the nearest float, as strtof");
}

void checkInteger(std::string_view token) {
    const std::string c = cSpelling(token);
    std::int32_t got = 12345;
    const int rc = textio::detail::parseInteger(token, got);
    char* end = nullptr;
    errno = 0;
    const long double value = std::strtold(c.c_str(), &end);
    const bool whole = end == c.c_str() + c.size() && end != c.c_str();
    if (!whole) return check(rc == 59 && got == 12345, "integer: not a number gives 59 and leaves the target");
    if (token.find_first_of(".eEdDqQ") == std::string_view::npos) {
        errno = 0;
        const long long exact = std::strtoll(c.c_str(), nullptr, 10);
        const bool fits = errno != ERANGE && exact >= INT32_MIN && exact <= INT32_MAX;
        if (!fits) return check(rc == 64, "integer: digits beyond 32 bits give 64");
        return check(rc == 0 && got == exact, "integer: digits taken unchanged");
    }
    // With a point or an exponent: cut toward zero. long double decides it only away from
    // the integers and the range limits.
    const long double a = std::fabs(value);
    if (a >= 2147483649.0L) return check(rc == 64, "integer: beyond 32 bits gives 64");
    if (a >= 2147483647.0L) return;
    const long double cut = std::trunc(value);
    const long double margin = 1e-9L * (1.0L + a);
    if (std::fabs(value - cut) < margin || std::fabs(value - cut) > 1.0L - margin) return;
    check(rc == 0 && got == static_cast<std::int32_t>(cut), "integer: cut toward zero");
}

void checkTokens(std::string_view text) {
    int checked = 0;
    std::size_t i = 0;
    while (i < text.size() && checked < 64) {
        const std::size_t start = text.find_first_not_of(" \t,/\r\n", i);
        if (start == std::string_view::npos) break;
        std::size_t stop = text.find_first_of(" \t,/\r\n", start);
        if (stop == std::string_view::npos) stop = text.size();
        const std::string_view token = text.substr(start, stop - start);
        i = stop;
        if (token.size() > 400 || !numberCharacters(token)) continue;
        checkReal(token);
        checkInteger(token);
        ++checked;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    if (size < 3) return 0;
    const std::string text = fuzz::expand(data[0], data + 3, size - 3);
    const std::size_t count = 1 + data[1] % 8;
    std::vector<std::int32_t> integers(count, 0);
    std::vector<float> reals(count, 0.0f);
    std::vector<textio::Target> targets;
    for (std::size_t k = 0; k < count; ++k) {
        if ((data[2] >> k) & 1) {
            targets.emplace_back(integers[k]);
        } else {
            targets.emplace_back(reals[k]);
        }
    }

    file.openOn(kChannel, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // Each statement takes at least one line: there are at most lines + 1 of them.
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    std::size_t statements = 0;
    for (;;) {
        const int rc = textio::readFree(kChannel, targets, textio::kErrorAndEndBranch);
        check(rc == 0 || rc == -1 || rc == 59 || rc == 64, "read: a result a free-format read can have");
        if (rc == -1) break;
        check(++statements <= lines, "read: every statement consumes a line");
    }
    check(textio::readFree(kChannel, targets, textio::kErrorAndEndBranch) == -1, "read: the end stays the end");
    textio::closeFile(kChannel);

    checkTokens(text);
    return 0;
}
