// Free-format input: one call starts at the next line and gives one value to each
// target in order (separators, slash, empty values, r*v repeats, E/D/Q exponents;
// see free_read.cpp). Targets are 32-bit integers or 32-bit floats.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <source_location>
#include <span>

#include "textio/channels.h"

namespace textio {

struct Target {
    enum class Kind { Integer, Real };
    Kind kind;
    void* place;

    Target(std::int32_t& v) : kind(Kind::Integer), place(&v) {}
    Target(float& v) : kind(Kind::Real), place(&v) {}
};

// Returns 0, -1 (end of data, with an end branch) or the diagnostic number (with an error branch).
int readFree(int channel, std::span<const Target> targets, Branches branches = kNoBranch,
             std::source_location where = std::source_location::current());
int readFree(int channel, std::initializer_list<Target> targets, Branches branches = kNoBranch,
             std::source_location where = std::source_location::current());

}  // namespace textio
