// The wavelets FORD chooses among, in the order it tries them, and the constants of its
// entropy criterion.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace wavelet {

// Codes 2 (Haar), 4..20 (extremal phase, code = taps), 108..120 (least asymmetric, taps = code - 100).
inline constexpr std::array<std::int32_t, 17> kCandidateCodes = {2,  4,   6,   8,   10,  12,  14,  16, 18,
                                                                  20, 108, 110, 112, 114, 116, 118, 120};
inline constexpr std::int32_t kCandidateCount = static_cast<std::int32_t>(kCandidateCodes.size());

// Code 2 is the Haar wavelet, which FORD transforms with HAAR: it has no table for PWTSET, and a
// decomposition asked for with it uses the 4-tap filter of the first family (2 vanishing moments).
inline constexpr std::int32_t kHaarCode = 2;
inline constexpr std::int32_t kHaarStandIn = 4;

// A term enters the entropy only when its fraction p is above this float (nearest to 1e-35);
// the smallest entropy so far starts at the float nearest to 1e35.
inline constexpr float kFractionFloor = std::bit_cast<float>(std::uint32_t{0x0554AD2E});
inline constexpr float kNoEntropyYet = std::bit_cast<float>(std::uint32_t{0x799A130C});

}  // namespace wavelet
