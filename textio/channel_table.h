// Internal: the text layer's run-wide state. One table of connected file channels
// (any number other than the console channels -1, 6 and -4) and the console state
// shared by channels -1 and 6. Owned here for the whole run; single-threaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "textio/channels.h"
#include "textio/line_source.h"

namespace textio::detail {

inline constexpr std::size_t kOutputBlock = std::size_t{1} << 16;  // bytes buffered before a write

struct FileChannel {
    int number = 0;
    std::string name;               // as opened: trimmed, cut by the name rule
    int handle = -1;
    LineSource in;                  // read side; its offsets locate the next line to read
    std::vector<char> out;          // written lines not yet handed to the system
    bool writing = false;           // the last operation on the channel was a write
    std::uint64_t writeOffset = 0;  // file offset where out[0] belongs
};

struct TextState {
    bool pendingLineFeed = false;  // a console line was sent without its line feed
    std::vector<char> consoleOut;  // console bytes not yet written
    LineSource consoleIn;          // channel -4
    std::vector<std::unique_ptr<FileChannel>> files;
    std::vector<std::string> arguments;  // command-line arguments for blank-name opens
    std::size_t nextArgument = 0;        // the first argument no blank-name open has taken
    bool ending = false;           // an end of run is closing the channels
};

TextState& state();

bool isConsoleOut(int channel);  // -1 or 6
FileChannel* findFile(int channel);
// Name shown in diagnostics: "CONOUT$", "CONIN$", the file's name, or "" when not connected.
std::string channelName(int channel);

// One output record on any channel: carriage control on a console, CR LF elsewhere.
// Returns 0 or the result of the failure decision (38 for a failed write).
int writeRecord(int channel, std::string_view record, Branches branches, std::source_location where);

// The next input line of a read statement. firstOfStatement settles the console first.
// Returns 0 with line set (valid until the next call on the channel), or the failure
// decision for the end of the data (24), a line too long (22) or a failed read (39).
int readRecord(int channel, std::string_view& line, bool firstOfStatement, Branches branches,
               std::source_location where);

// File channel primitives; each returns 0 or the diagnostic number (38, 39).
int fileWriteRecord(FileChannel& file, std::string_view record);
int fileFlush(FileChannel& file);
int fileRewind(FileChannel& file);
int fileClose(int channel);  // flushes, closes and removes the channel from the table

}  // namespace textio::detail
