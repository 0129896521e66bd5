// Internal: field renderers writing into caller storage (no allocation), used by the
// formats and by free-format output. The std::string versions are in formats.h.
#pragma once

#include <cstdint>

namespace textio::detail {

inline constexpr int kFloatFieldWidth = 15;  // textio::kResultFloatWidth (formats.h)

// Exactly 15 characters at out; see fields.cpp for the rules.
void putFloatField15(char* out, float x);

// Exactly width characters at out: the value right-aligned, or width asterisks when it
// does not fit. Returns false when it did not fit.
bool putIntegerField(char* out, std::int64_t value, int width);

}  // namespace textio::detail
