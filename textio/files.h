// Opening, rewinding and closing the file channels 1 and 2.
#pragma once

#include <cstdint>
#include <source_location>
#include <string_view>

#include "textio/channels.h"

namespace textio {

enum class Status {
    Old,      // the file must exist (602 otherwise)
    Unknown,  // opened with its content, or created empty; cut behind the first line written
    Replace,  // opened or created, and emptied at once: the file holds only what this run writes
};

enum class NameRule {
    Cut256,  // leading and trailing blanks dropped, then cut to 256 characters
    Whole,   // leading and trailing blanks dropped, never cut
};

int openFile(int channel, std::string_view name, Status status, Branches branches = kNoBranch,
             NameRule rule = NameRule::Cut256, std::source_location where = std::source_location::current());
void rewindFile(int channel, std::source_location where = std::source_location::current());
// File offset at which the next read on the channel starts its line (0 when not connected).
std::uint64_t nextLineOffset(int channel);
// Sends the next read on the channel back to offset (a value nextLineOffset gave), so that the
// statement that began there is read again from its first line. False when the file cannot
// be positioned there or the channel is not connected.
bool returnToLine(int channel, std::uint64_t offset);
void closeFile(int channel, std::source_location where = std::source_location::current());

}  // namespace textio
