// Condition table, diagnostic lines on standard error, and the failure decision.
// Standard output is flushed before each diagnostic line so the two streams keep
// their order; a pending console line feed is not sent by the line itself.
#include "textio/diagnostics.h"

#include <array>
#include <cstdio>

#include "textio/channel_table.h"
#include "textio/console.h"
#include "textio/host_mode.h"
#include "textio/platform.h"
#include "textio/diagnostic_numbers.h"

namespace textio::detail {

namespace {

// The underlying values are the two bits that conditionValue shifts into bits 31-30, so Severe
// becomes 3 << 30.
enum class Severity : std::uint32_t { Info = 1, Error = 2, Severe = 3 };

struct Condition {
    int number;
    Severity severity;
    std::string_view text;  // "%d" and "%s" stand for the channel and the file name
};

// One row per diagnostic number, and each number appears once. find scans the rows in order, so
// their order does not matter.
constexpr std::array<Condition, 16> kConditions{{
    {diagnostic::kRecordTooLong, Severity::Severe, "input record too long, unit %d, file %s"},
    {diagnostic::kEndOfFile, Severity::Severe, "end-of-file during read, unit %d, file %s"},
    {diagnostic::kOpenFailure, Severity::Severe, "open failure, unit %d, file %s"},
    {diagnostic::kWriteError, Severity::Severe, "error during write, unit %d, file %s"},
    {diagnostic::kReadError, Severity::Severe, "error during read, unit %d, file %s"},
    {diagnostic::kNoMemory, Severity::Severe, "insufficient virtual memory"},
    {diagnostic::kNoDevice, Severity::Severe, "no such device, unit %d, file %s"},
    {diagnostic::kBadFileName, Severity::Severe, "file name specification error, unit %d, file %s"},
    {diagnostic::kSyntaxError, Severity::Severe, "list-directed I/O syntax error, unit %d, file %s"},
    {diagnostic::kOutputConversion, Severity::Error, "output conversion error, unit %d, file %s"},
    {diagnostic::kInputConversion, Severity::Severe, "input conversion error, unit %d, file %s"},
    {diagnostic::kFormatValue, Severity::Severe, "variable format expression value error, unit %d, file %s"},
    {diagnostic::kSizeOverflow, Severity::Severe, "Cannot allocate array - overflow on array size calculation."},
    {diagnostic::kAccessDenied, Severity::Severe, "access not allowed"},
    {diagnostic::kFileNotFound, Severity::Severe, "file not found"},
    {diagnostic::kTooManyOpenFiles, Severity::Severe, "too many open files"},
}};

// A number missing from the table gets a severe "unknown failure" row whose own number is 0. Such
// a failure still ends the run, and diagnosticLine still prints the number it was asked for.
const Condition& find(int number) {
    for (const Condition& c : kConditions)
        if (c.number == number) return c;
    static constexpr Condition unknown{0, Severity::Severe, "unknown failure, unit %d, file %s"};
    return unknown;
}

// A value outside the three enumerators skips every case and reads as "severe".
std::string_view severityWord(Severity s) {
    switch (s) {
        case Severity::Info: return "info";
        case Severity::Error: return "error";
        case Severity::Severe: return "severe";
    }
    return "severe";
}

}  // namespace

// Worked example: 59 (severe) gives (3 << 30) | 0x3B = 0xC000003B. The number is masked to 16
// bits, so 600 keeps 0x258.
std::uint32_t conditionValue(int number) {
    return (static_cast<std::uint32_t>(find(number).severity) << 30) | (static_cast<std::uint32_t>(number) & 0xFFFFu);
}

std::string diagnosticLine(int number, int channel, std::string_view fileName) {
    const Condition& c = find(number);
    std::string line;
    line.reserve(96 + fileName.size());
    line += kTagWord;
    line += ": ";
    line += severityWord(c.severity);
    line += " (";
    line += std::to_string(number);
    line += "): ";
    // Only "%d" and "%s" are replaced, and each replacement skips its second character through
    // ++i. A lone '%' or '%' followed by any other letter is copied unchanged.
    for (std::size_t i = 0; i < c.text.size(); ++i) {
        if (c.text[i] == '%' && i + 1 < c.text.size() && c.text[i + 1] == 'd') {
            line += std::to_string(channel);
            ++i;
        } else if (c.text[i] == '%' && i + 1 < c.text.size() && c.text[i + 1] == 's') {
            line += fileName;
            ++i;
        } else {
            line += c.text[i];
        }
    }
    return line;
}

void writeError(std::string_view text) {
    (void)platform::writeHandle(platform::kStderrHandle, text.data(), text.size());
}

int fail(int number, int channel, std::string_view fileName, Branches branches, std::source_location where) {
    // The end branch catches only 24, and the error branch catches every other number and returns
    // it unchanged. Either branch skips the diagnostic line entirely.
    if (number == diagnostic::kEndOfFile && branches.end) return kEndOfData;
    if (number != diagnostic::kEndOfFile && branches.error) return number;
    // In host mode a severe failure leaves as an exception instead of exiting. 41 and 179 leave as
    // std::bad_alloc, and the others leave as RunEnded carrying the number and the line.
    if (hostMode() && find(number).severity == Severity::Severe) {
        if (number == diagnostic::kNoMemory || number == diagnostic::kSizeOverflow) throw std::bad_alloc();
        throw RunEnded(number, diagnosticLine(number, channel, fileName));
    }
    (void)consoleFlush();
    writeError(diagnosticLine(number, channel, fileName) + "\n");
    // Only an error-severity number such as 63 gets here; the statement then completes with 0.
    if (find(number).severity != Severity::Severe) return 0;
    // ending is set when the failure happened while finishRun was closing channels. The listing is
    // then skipped, and finishRun exits at once.
    if (!state().ending) writeActiveRoutines(where);
    finishRun(conditionValue(number));
}

int fail(int number, int channel, Branches branches, std::source_location where) {
    return fail(number, channel, channelName(channel), branches, where);
}

void finishRun(std::uint32_t status) {
    TextState& s = state();
    if (s.ending) platform::exitProcess(status);  // a failure while closing: leave at once
    s.ending = true;
    // The number and name are copied before fileClose is called. The loop ends only because
    // fileClose takes the entry out of files, newest channel first.
    while (!s.files.empty()) {
        const int number = s.files.back()->number;
        const std::string name = s.files.back()->name;
        if (fileClose(number) != 0) {
            (void)consoleFlush();
            writeError(diagnosticLine(diagnostic::kWriteError, number, name) + "\n");
            // Only a zero status is replaced, so a severe failure's own condition value survives
            // any later 38.
            if (status == 0) status = conditionValue(diagnostic::kWriteError);
        }
    }
    (void)consoleSettle();  // a console that is gone changes nothing any more
    platform::exitProcess(status);
}

}  // namespace textio::detail
