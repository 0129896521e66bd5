// Internal: console output of channels -1 and 6 with the one pending-line-feed state.
// On a terminal the first character of a record is carriage control (blank: new line,
// "+": overwrite the current line; any other character acts as a blank) and every
// record is flushed at once. Otherwise records are written unchanged with CR LF and
// buffered; the buffer is flushed before a diagnostic line, a console read and at the
// end of the run. Each function returns false when standard output refused the bytes.
#pragma once

#include <string_view>

namespace textio::detail {

bool consoleIsTerminal();
bool consoleWriteRecord(std::string_view record);
bool consoleWriteClosing(std::string_view text);  // a new line holding text alone
bool consoleWritePrompt(std::string_view text);   // on a new line, no line end after it
bool consoleSettle();                             // send a pending line feed, then flush
bool consoleFlush();                              // flush only; a pending line feed stays

}  // namespace textio::detail
