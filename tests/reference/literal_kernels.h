// The per-window kernels written literally: one output at a time, the AND-mask index,
// one rounding per tap, every sum in its stated order. They are the reference that the
// fast kernels of wavelet/ and trend/ must equal bit for bit; nothing here is tuned.
// Same arguments and in-place semantics as the routines of the same names; PWT reads the
// shared waveletFilter, FORD loads it with PWTSET, as the program's routines do.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace reference {

void PWT(std::span<float> a, std::int32_t n, std::int32_t direction);
void WT1(std::span<float> a, std::int32_t n, std::int32_t direction);
void HAAR(std::span<float> a, std::int32_t n, std::int32_t direction);
void FORD(std::span<const float> x, std::int32_t N, std::int32_t n, std::int32_t J, std::int32_t lowestLevel,
          std::int32_t highestLevel, std::int32_t& bestCode);
// The entropy of each candidate, in FORD's order, from the same search.
std::array<float, 17> candidateEntropies(std::span<const float> x, std::int32_t N, std::int32_t n, std::int32_t J,
                                         std::int32_t lowestLevel, std::int32_t highestLevel);
void LTREND(std::span<float> y, std::int32_t n);
void UNIORTSMOOTH(std::int32_t n, std::int32_t m, std::span<const float> y, std::span<const float> basis,
                  std::span<float> fit);

}  // namespace reference
