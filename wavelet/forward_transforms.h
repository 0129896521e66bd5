// Forward transforms on scratch storage that the caller provides, so that FORD runs its 17
// candidates on one work array and WT1 its levels on one: the results are those of
// WT1(a, n, 1) and HAAR(a, n, 1), bit for bit, with no storage obtained inside.
#pragma once

#include <cstdint>
#include <span>

#include "wavelet/filter.h"

namespace wavelet {

// Doubles of scratch that PWT, WT1 or HAAR on length n work in (at least n).
std::int64_t transformScratchLength(std::int32_t n);

// WT1(a, n, 1) on scratch of transformScratchLength(n) doubles.
void pyramidForward(std::span<float> a, std::int32_t n, std::span<double> scratch);

// The forward steps of WT1 with the filter record given, on lengths n, n/2, ... down to
// max(shortest, 4): WT1(a, n, 1) is pyramidForwardLevels(a, n, 4, ...) with waveletFilter,
// or two calls that split its lengths, the second starting where the first stopped.
void pyramidForwardLevels(std::span<float> a, std::int32_t n, std::int32_t shortest, const WaveletFilter& filter,
                          std::span<double> scratch);

// The lengths n, n/2, ..., max(shortest, 4) of pyramidForwardLevels on a with filterA and on b
// with filterB, for n up to kLongestPairedLength; two filters of the same length run side by
// side, which at these lengths, where a step is a few chains of taps each waiting on its last
// rounding, takes little more than one. The results are those of the two calls.
inline constexpr std::int32_t kLongestPairedLength = 32;
void pyramidForwardPair(std::span<float> a, const WaveletFilter& filterA, std::span<float> b,
                        const WaveletFilter& filterB, std::int32_t n, std::int32_t shortest = 4);

// HAAR(a, n, 1) on scratch of transformScratchLength(n) doubles.
void haarForward(std::span<float> a, std::int32_t n, std::span<double> scratch);

}  // namespace wavelet
