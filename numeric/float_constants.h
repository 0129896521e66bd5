// The float constants of the arithmetic, each the float nearest to its real value and used
// widened to double where it enters a double expression.
#pragma once

#include <bit>
#include <cstdint>

namespace numeric {

inline constexpr float kSqrt2 = std::bit_cast<float>(std::uint32_t{0x3FB504F3});  // 1.41421354: Haar's divisor
inline constexpr float kLn2 = std::bit_cast<float>(std::uint32_t{0x3F317218});    // 0.693147182: log2 x = ln x / kLn2

}  // namespace numeric
