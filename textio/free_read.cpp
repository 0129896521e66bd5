// Free-format input. One statement starts at the next line and fills its targets in
// order; whatever is left of the line where it ends is discarded.
//   - separators: blanks, tabs, a comma with or without blanks around it, the line end
//     (which counts as a blank, also next to a comma); blanks and empty lines in front
//     of a value are passed over;
//   - a comma with no value since the previous comma (or the start of the read) is an
//     empty value: its target keeps what it held;
//   - "/" ends the read, the remaining targets keep their values;
//   - r*v gives v to the next r targets, r* gives r empty values; r = 0 is error 59,
//     an r larger than the targets left is allowed;
//   - numbers as in number_parse.cpp (59 for a bad character, 64 out of range);
//   - the end of the data before every target has its value is error 24.
#include "textio/free_read.h"

#include <algorithm>
#include <string_view>

#include "textio/channel_table.h"
#include "textio/diagnostics.h"
#include "textio/number_parse.h"
#include "textio/diagnostic_numbers.h"

namespace textio {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool endsValue(char c) { return isBlank(c) || c == ',' || c == '/'; }

int assign(const Target& target, std::string_view text) {
    if (target.kind == Target::Kind::Integer) return detail::parseInteger(text, *static_cast<std::int32_t*>(target.place));
    return detail::parseReal(text, *static_cast<float*>(target.place));
}

// The repeat count in front of "*": digits only, at least one; saturated.
bool repeatCount(std::string_view digits, std::size_t& count) {
    if (digits.empty()) return false;
    constexpr std::size_t kLimit = std::size_t{1} << 40;
    count = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        count = std::min(count * 10 + static_cast<std::size_t>(c - '0'), kLimit);
    }
    return count > 0;
}

}  // namespace

int readFree(int channel, std::span<const Target> targets, Branches branches, std::source_location where) {
    return detail::guarded([&] {
        std::string_view line;
        if (const int rc = detail::readRecord(channel, line, true, branches, where); rc != 0) return rc;
        std::size_t next = 0;        // next target to fill
        bool afterValue = false;     // a comma here closes a value instead of making an empty one
        std::size_t i = 0;
        while (next < targets.size()) {
            if (i >= line.size()) {
                if (const int rc = detail::readRecord(channel, line, false, branches, where); rc != 0) return rc;
                i = 0;
                continue;
            }
            const char c = line[i];
            if (isBlank(c)) {
                ++i;
                continue;
            }
            if (c == ',') {
                if (!afterValue) ++next;  // empty value
                afterValue = false;
                ++i;
                continue;
            }
            if (c == '/') return 0;
            std::size_t j = i;
            while (j < line.size() && !endsValue(line[j])) ++j;
            const std::string_view value = line.substr(i, j - i);
            i = j;
            afterValue = true;
            const std::size_t star = value.find('*');
            if (star == std::string_view::npos) {
                if (const int rc = assign(targets[next], value); rc != 0) return detail::fail(rc, channel, branches, where);
                ++next;
                continue;
            }
            std::size_t repeat = 0;
            if (!repeatCount(value.substr(0, star), repeat)) return detail::fail(diagnostic::kSyntaxError, channel, branches, where);
            const std::string_view repeated = value.substr(star + 1);
            const std::size_t count = std::min(repeat, targets.size() - next);
            if (repeated.empty()) {
                next += count;
                continue;
            }
            for (std::size_t k = 0; k < count; ++k, ++next)
                if (const int rc = assign(targets[next], repeated); rc != 0) return detail::fail(rc, channel, branches, where);
        }
        return 0;
    }, where);
}

int readFree(int channel, std::initializer_list<Target> targets, Branches branches, std::source_location where) {
    return readFree(channel, std::span<const Target>(targets.begin(), targets.size()), branches, where);
}

}  // namespace textio
