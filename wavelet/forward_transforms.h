// Forward transforms on scratch storage that the caller provides, so that FORD runs its 17
// candidates on one work array and WT1 its levels on one: the results are those of
// WT1(a, n, 1) and HAAR(a, n, 1), bit for bit, with no storage obtained inside.
#pragma once

#include <cstdint>
#include <span>

namespace wavelet {

// Doubles of scratch that PWT, WT1 or HAAR on length n work in (at least n).
std::int64_t transformScratchLength(std::int32_t n);

// WT1(a, n, 1) on scratch of transformScratchLength(n) doubles.
void pyramidForward(std::span<float> a, std::int32_t n, std::span<double> scratch);

// HAAR(a, n, 1) on scratch of transformScratchLength(n) doubles.
void haarForward(std::span<float> a, std::int32_t n, std::span<double> scratch);

}  // namespace wavelet
