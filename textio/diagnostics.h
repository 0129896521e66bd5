// Internal: the condition table and the decision on a failure.
// A condition value holds the severity in bits 31-30 (3 severe, 2 error, 1 info) and
// the diagnostic number in the low 16 bits; the exit status after a severe diagnostic
// is that value (the platform keeps what it can of it).
#pragma once

#include <cstdint>
#include <new>
#include <source_location>
#include <string>
#include <string_view>

#include "textio/channels.h"
#include "textio/diagnostic_numbers.h"

namespace textio::detail {

inline constexpr std::string_view kTagWord = "quorvelantix";

std::uint32_t conditionValue(int number);
// The diagnostic line without its line break, e.g.
// "quorvelantix: severe (59): list-directed I/O syntax error, unit 1, file a.dat".
std::string diagnosticLine(int number, int channel, std::string_view fileName);

// The decision of a failure on a statement: the end of the data (24) comes back as -1
// with an end branch; any other number comes back with an error branch. Otherwise the
// diagnostic line is written: a severe one ends the run (listing of active routines,
// every channel closed, exit with the condition value); an error-severity one returns 0.
int fail(int number, int channel, std::string_view fileName, Branches branches, std::source_location where);
int fail(int number, int channel, Branches branches, std::source_location where);  // name from the table

// Runs the body of a text-layer statement; memory that the text layer itself cannot obtain
// (a line, a name, an output block) ends the run with 41 like any other buffer.
template <class Body>
int guarded(Body body, std::source_location where) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        fail(diagnostic::kNoMemory, 0, "", kNoBranch, where);
        return diagnostic::kNoMemory;
    }
}

// Closes every channel (a pending console line feed is sent) and exits with status.
// A file that cannot be completed on disk is reported (38) and turns status 0 into its
// condition value, so a lost result never passes for success.
[[noreturn]] void finishRun(std::uint32_t status);

// The listing of active routines after a severe diagnostic, innermost first.
void writeActiveRoutines(std::source_location where);
void writeError(std::string_view text);  // standard error, unbuffered

}  // namespace textio::detail
