// Listing of active routines for the report after a severe diagnostic.
// A routine that wants to appear in the listing declares `textio::Frame frame;`
// at its top; the failing statement itself is listed first, innermost first.
#pragma once

#include <source_location>

namespace textio {

class Frame {
public:
    explicit Frame(std::source_location where = std::source_location::current());
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
};

}  // namespace textio
