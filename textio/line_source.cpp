// Line splitting over a handle with one buffer (64 KiB to start, doubled for long lines).
// The view handed out points into the buffer and is valid until the next call.
#include "textio/line_source.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "textio/platform.h"
#include "textio/diagnostic_numbers.h"
#include "textio/formats.h"

namespace textio::detail {

namespace {

// The first block is 64 KiB; each time a line fills the whole buffer it doubles, to 128 KiB, 256
// KiB and so on.
constexpr std::size_t kFirstBlock = std::size_t{1} << 16;

// Advances begin by consumed (length + 1 when an LF ends the line) before the end-mark test, so an
// end-mark line is used up. Resets scanned for the next line.
int deliver(LineSource& s, std::size_t length, std::size_t consumed, std::string_view& line) {
    const char* p = s.buffer.data() + s.begin;
    // The CR is dropped first, so a line of byte 26 then CR is an end mark too.
    if (length > 0 && p[length - 1] == '\r') --length;
    s.begin += consumed;
    s.scanned = 0;
    if (length == 1 && p[0] == kEndMark) {
        // Only a final source keeps the mark; a console ends just this call.
        if (s.endIsFinal) s.endMark = true;
        return -1;
    }
    line = std::string_view(p, length);
    return 0;
}

}  // namespace

void LineSource::restartAt(std::uint64_t offset) {
    begin = scanned = end = 0;
    bufferOffset = offset;
    atEnd = false;
    endMark = false;
}

int nextLine(LineSource& s, std::string_view& line) {
    // Stays set until restartAt clears it.
    if (s.endMark) return -1;
    for (;;) {
        if (s.begin + s.scanned < s.end) {
            const char* from = s.buffer.data() + s.begin + s.scanned;
            const void* lf = std::memchr(from, '\n', s.end - s.begin - s.scanned);
            if (lf != nullptr) {
                const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - (s.buffer.data() + s.begin));
                return deliver(s, length, length + 1, line);
            }
            // Remembers the LF-free bytes, so the next search covers only newly read bytes.
            s.scanned = s.end - s.begin;
        }
        if (s.atEnd) {
            // Bytes left without an LF at the end form the last line.
            if (s.begin < s.end) return deliver(s, s.end - s.begin, s.end - s.begin, line);
            if (!s.endIsFinal) s.atEnd = false;  // a console may deliver more after its end key
            return -1;
        }
        if (s.begin > 0) {  // move the unfinished line to the front
            std::memmove(s.buffer.data(), s.buffer.data() + s.begin, s.end - s.begin);
            // Keeps bufferOffset the file offset of buffer[0], so nextLineOffset is unchanged.
            s.bufferOffset += s.begin;
            s.end -= s.begin;
            s.begin = 0;
        }
        // Growth happens only when the unfinished line alone fills the buffer after compaction.
        if (s.end == s.buffer.size()) {
            try {
                s.buffer.resize(s.buffer.empty() ? kFirstBlock : s.buffer.size() * 2);
            } catch (const std::bad_alloc&) {
                return diagnostic::kRecordTooLong;
            } catch (const std::length_error&) {
                return diagnostic::kRecordTooLong;
            }
        }
        const long long got = platform::readHandle(s.handle, s.buffer.data() + s.end, s.buffer.size() - s.end);
        if (got < 0) return diagnostic::kReadError;
        if (got == 0) {
            s.atEnd = true;
        } else {
            s.end += static_cast<std::size_t>(got);
        }
    }
}

}  // namespace textio::detail
