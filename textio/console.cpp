// Console output: carriage control on a terminal, plain CR LF records otherwise.
// A terminal record is its text (control character dropped) followed by CR, which
// leaves a line feed pending; the line feed is sent in place of the next blank
// control character, before a console read and at the end of the run. A "+" record
// goes to the first column of the current line and leaves a line feed pending as well,
// also when none was pending before it (after a read), so the next blank record never
// overwrites it.
#include "textio/console.h"

#include "textio/channel_table.h"
#include "textio/platform.h"

namespace textio::detail {

namespace {

std::vector<char>& pending() { return state().consoleOut; }

void put(std::string_view bytes) { pending().insert(pending().end(), bytes.begin(), bytes.end()); }

bool flushIfFull() { return pending().size() < kOutputBlock || consoleFlush(); }

// On a terminal: start a new line (the pending line feed, if any) and write text + CR.
bool terminalLine(std::string_view text, bool newLine) {
    TextState& s = state();
    if (newLine && s.pendingLineFeed) put("\n");
    put(text);
    put("\r");
    s.pendingLineFeed = true;
    return consoleFlush();
}

}  // namespace

bool consoleIsTerminal() { return platform::stdoutIsConsole(); }

bool consoleWriteRecord(std::string_view record) {
    if (!consoleIsTerminal()) {
        put(record);
        put("\r\n");
        return flushIfFull();
    }
    const bool overwrite = !record.empty() && record.front() == '+';
    return terminalLine(record.empty() ? record : record.substr(1), !overwrite);
}

bool consoleWriteClosing(std::string_view text) {
    if (!consoleIsTerminal()) {
        put(text);
        put("\r\n");
        return flushIfFull();
    }
    return terminalLine(text, true);
}

bool consoleWritePrompt(std::string_view text) {
    TextState& s = state();
    if (consoleIsTerminal() && s.pendingLineFeed) put("\n");
    s.pendingLineFeed = false;
    put(text);
    return consoleFlush();
}

bool consoleSettle() {
    TextState& s = state();
    if (consoleIsTerminal() && s.pendingLineFeed) put("\n");
    s.pendingLineFeed = false;
    return consoleFlush();
}

bool consoleFlush() {
    std::vector<char>& bytes = pending();
    if (bytes.empty()) return true;
    const bool ok = platform::writeHandle(platform::kStdoutHandle, bytes.data(), bytes.size());
    bytes.clear();
    return ok;
}

}  // namespace textio::detail
