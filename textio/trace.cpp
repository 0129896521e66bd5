// Stack of routines that declared a textio::Frame, and the listing written after a
// severe diagnostic. Fixed storage: pushing a frame never allocates and never fails;
// frames nested deeper than the storage are counted and reported as such.
#include "textio/trace.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "textio/diagnostics.h"

namespace textio {

namespace {

constexpr std::size_t kStoredFrames = 256;

struct FrameStack {
    std::array<std::source_location, kStoredFrames> frames{};
    std::size_t depth = 0;
};

FrameStack& frameStack() {
    thread_local FrameStack stack;  // the routines active on the calling thread
    return stack;
}

std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// One line: the routine's signature, its source line and file.
std::string routineLine(const std::source_location& where) {
    std::string line = "  ";
    line += where.function_name();
    line += "  line ";
    line += std::to_string(where.line());
    line += "  (";
    line += baseName(where.file_name());
    line += ")\n";
    return line;
}

}  // namespace

Frame::Frame(std::source_location where) {
    FrameStack& s = frameStack();
    if (s.depth < kStoredFrames) s.frames[s.depth] = where;
    ++s.depth;
}

Frame::~Frame() { --frameStack().depth; }

namespace detail {

void writeActiveRoutines(std::source_location where) {
    const FrameStack& s = frameStack();
    std::string text = "Active routines, innermost first:\n";
    text += routineLine(where);
    if (s.depth > kStoredFrames)
        text += "  (" + std::to_string(s.depth - kStoredFrames) + " more routines not recorded)\n";
    for (std::size_t i = std::min(s.depth, kStoredFrames); i-- > 0;) text += routineLine(s.frames[i]);
    writeError(text);
}

}  // namespace detail

}  // namespace textio
