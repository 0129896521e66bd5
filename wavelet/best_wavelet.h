// Minimum-entropy choice among the 17 candidate wavelets (codes 2, 4..20, 108..120).
// x(1..n) is read only; bestCode always receives one of the 17 codes.
#pragma once

#include <cstdint>
#include <span>

void FORD(std::span<const float> x, std::int32_t N, std::int32_t n, std::int32_t J, std::int32_t lowestLevel,
          std::int32_t highestLevel, std::int32_t& bestCode);
