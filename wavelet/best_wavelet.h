// Minimum-entropy choice among the 17 candidate wavelets (codes 2, 4..20, 108..120).
// x(1..n) is read only; bestCode always receives one of the 17 codes. On return the
// shared waveletFilter holds the filter of the last candidate, code 120.
// Outside the calling rules the band is limited, not refused: with N > n every level
// contributes all of its n/2^j detail coefficients (as with N = n) and nothing past
// x(n) is read; levels above 30 (J or highestLevel > 30) hold no coefficient for any
// 32-bit n and are not visited; a band with no level in it gives entropy 0 to every
// candidate, so code 2 is chosen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "wavelet/candidates.h"
#include "wavelet/entropy_bound.h"

void FORD(std::span<const float> x, std::int32_t N, std::int32_t n, std::int32_t J, std::int32_t lowestLevel,
          std::int32_t highestLevel, std::int32_t& bestCode);

// FORD's criterion on its own: the entropy S of each candidate, in the order FORD tries
// them (2, 4..20, 108..120), from the same arguments; FORD chooses the first smallest.
// Loads the filters as FORD does, so the filter of code 120 is left loaded.
std::array<float, wavelet::kCandidateCount> candidateEntropies(std::span<const float> x, std::int32_t N, std::int32_t n, std::int32_t J,
                                         std::int32_t lowestLevel, std::int32_t highestLevel);

namespace wavelet {

// The interval that holds each candidate's entropy (as candidateEntropies gives it), from
// which FORD settles the losers of a window it keeps (n <= kLongestKeptWindow): nothing for a
// candidate where the bound does not hold, and for all on a longer window. FORD takes the
// exact entropies whenever more than one candidate could win. Loads the filters as FORD does.
using CandidateIntervals = std::array<std::optional<EntropyInterval>, kCandidateCount>;
CandidateIntervals candidateEntropyIntervals(std::span<const float> x, std::int32_t N, std::int32_t n,
                                             std::int32_t J, std::int32_t lowestLevel, std::int32_t highestLevel);

// The longest window whose candidate transforms FORD keeps for forwardReusingFORD.
inline constexpr std::int32_t kLongestKeptWindow = std::int32_t{1} << 14;

// WT1(a, n, 1) with the filter loaded in waveletFilter, bit for bit: when the last FORD on
// this thread transformed these same n values (n <= kLongestKeptWindow) with that filter,
// a copy of its transform (which stopped at the shortest step FORD's band needed) with the
// remaining steps made on it, otherwise WT1 itself. The decomposition after FORD: Haar (code 2)
// has no filter record, so a window where it won is decomposed with another code's filter,
// which FORD has transformed too.
void forwardReusingFORD(std::span<float> a, std::int32_t n);

}  // namespace wavelet
