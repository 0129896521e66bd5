// Internal: splits the bytes of a handle into lines through one growing buffer.
// A line ends at LF; one CR before the LF (or at the very end of the data) is not part
// of it; a last line without LF is a line; a line holding only byte 26 is the end of
// the data. Lines may have any length: the buffer grows until memory runs out (22).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace textio::detail {

struct LineSource {
    int handle = -1;
    bool endIsFinal = true;        // files: the end stays until a rewind; console: try again
    std::vector<char> buffer;
    std::size_t begin = 0;         // first unread byte
    std::size_t scanned = 0;       // bytes from begin already known to hold no LF
    std::size_t end = 0;           // end of the bytes read so far
    std::uint64_t bufferOffset = 0;  // file offset of buffer[0]
    bool atEnd = false;            // the handle reported its end
    bool endMark = false;          // a byte-26 line was met

    std::uint64_t nextLineOffset() const { return bufferOffset + begin; }
    void restartAt(std::uint64_t offset);  // forget buffered bytes; reading goes on at offset
};

// 0 with line set, -1 at the end of the data, 22 when the buffer cannot grow, 39 on a failed read.
int nextLine(LineSource& source, std::string_view& line);

}  // namespace textio::detail
