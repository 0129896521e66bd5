// The four fixed formats: count ("+" and I10), file-name echo (A8 and n times A1),
// result row (three 15-character floats with 6 significant digits and I10) and the
// list-entry read (A256). A too-wide integer is written as asterisks and reported with
// the error-severity diagnostic 63; the statement completes and the run goes on.
#include "textio/formats.h"

#include <algorithm>
#include <cstring>

#include "textio/channel_table.h"
#include "textio/diagnostics.h"
#include "textio/fields.h"
#include "textio/diagnostic_numbers.h"

namespace textio {

namespace {

constexpr int kCountWidth = 10;
constexpr int kLabelWidth = 8;
static_assert(kResultFloatWidth == detail::kFloatFieldWidth);
constexpr int kRowLength = kResultRowLength;

// A string in an output field of width w: right-aligned, or its first w characters.
void putStringField(std::string& record, std::string_view text, std::size_t width) {
    if (text.size() >= width) {
        record.append(text.substr(0, width));
    } else {
        record.append(width - text.size(), ' ');
        record.append(text);
    }
}

// The row in record[0 .. kRowLength-1]; false when the moments did not fit their field.
bool putResultRow(char* record, float timeMark, float spectral, float hurst, std::int32_t moments) {
    detail::putFloatField15(record, timeMark);
    detail::putFloatField15(record + detail::kFloatFieldWidth, spectral);
    detail::putFloatField15(record + 2 * detail::kFloatFieldWidth, hurst);
    return detail::putIntegerField(record + 3 * detail::kFloatFieldWidth, moments, kMomentsWidth);
}

}  // namespace

int writeCount(int channel, std::int32_t counter, std::source_location where) {
    return detail::guarded([&] {
        char record[1 + kCountWidth];
        record[0] = '+';
        const bool fits = detail::putIntegerField(record + 1, counter, kCountWidth);
        const int rc = detail::writeRecord(channel, std::string_view(record, sizeof record), kNoBranch, where);
        if (!fits) detail::fail(diagnostic::kOutputConversion, channel, kNoBranch, where);
        return rc;
    }, where);
}

// With more one-character items than n the format starts again on a new record: the
// next item in the 8-character field, then up to n items of one character.
int writeFileEcho(int channel, std::string_view label, std::int32_t n, std::span<const char> chars,
                  std::source_location where) {
    return detail::guarded([&] {
        if (!chars.empty() && n < 1) return detail::fail(diagnostic::kFormatValue, channel, kNoBranch, where);
        std::string record;
        record.reserve(kLabelWidth + std::min<std::size_t>(chars.size(), 4096));
        putStringField(record, label, kLabelWidth);
        std::size_t next = 0;
        for (;;) {
            const std::size_t take = std::min(chars.size() - next, static_cast<std::size_t>(std::max(n, 0)));
            record.append(chars.data() + next, take);
            next += take;
            if (next == chars.size()) break;
            if (const int rc = detail::writeRecord(channel, record, kNoBranch, where); rc != 0) return rc;
            record.clear();
            putStringField(record, std::string_view(chars.data() + next, 1), kLabelWidth);
            ++next;
            if (next == chars.size()) break;
        }
        return detail::writeRecord(channel, record, kNoBranch, where);
    }, where);
}

int writeResultRow(int channel, float timeMark, float spectral, float hurst, std::int32_t moments,
                   std::source_location where) {
    return detail::guarded([&] {
        char record[kRowLength];
        const bool fits = putResultRow(record, timeMark, spectral, hurst, moments);
        const int rc = detail::writeRecord(channel, std::string_view(record, sizeof record), kNoBranch, where);
        if (!fits) detail::fail(diagnostic::kOutputConversion, channel, kNoBranch, where);
        return rc;
    }, where);
}

int readListEntry(int channel, std::string& entry, Branches branches, std::source_location where) {
    return detail::guarded([&] {
        std::string_view line;
        if (const int rc = detail::readRecord(channel, line, true, branches, where); rc != 0) return rc;
        entry.assign(line.substr(0, kListEntryWidth));
        entry.resize(kListEntryWidth, ' ');
        return 0;
    }, where);
}

std::string resultRowText(float timeMark, float spectral, float hurst, std::int32_t moments) {
    std::string row(kRowLength, ' ');
    (void)putResultRow(row.data(), timeMark, spectral, hurst, moments);
    return row;
}

std::string floatField15(float x) {
    std::string field(detail::kFloatFieldWidth, ' ');
    detail::putFloatField15(field.data(), x);
    return field;
}

std::string integerField(std::int64_t value, int width) {
    if (width <= 0) return std::string();
    std::string field(static_cast<std::size_t>(width), ' ');
    detail::putIntegerField(field.data(), value, width);
    return field;
}

}  // namespace textio
