// Orthogonal Haar transform in place, down to one smooth coefficient
// (direction 1 forward, -1 inverse, anything else leaves the array unchanged).
// n = 2^L gives L levels; a length whose repeated halving reaches 2 (5, 10, 11, 20..23)
// works on the leading pairs of each level. A length whose halving never reaches 2
// (below 2, or 3, 6, 7, 12, ...) is refused without looping: the array is left
// unchanged, as for an unknown direction. Reads and writes a(1..n) only.
#pragma once

#include <cstdint>
#include <span>

void HAAR(std::span<float> a, std::int32_t n, std::int32_t direction);
