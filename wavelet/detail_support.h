// Which detail coefficients of the periodic pyramid transform (pyramid.h) are computed from
// the window's samples alone. Detail coefficient s (0-based) of level j, for a filter of L taps
// (L even, both offsets -(L/2)), draws on the samples 2^j s + (2^j - 1)(2 - L/2) through
// 2^j s + (2^j - 1)(1 + L/2) of the unwrapped index; outside 0 .. samples - 1 its support wraps
// round the end of the padded array or reaches the zeros of the padding.
#pragma once

#include <cstdint>

namespace wavelet {

struct DetailRange {
    std::int32_t first = 0;  // 0-based index of the first coefficient of the level in the range
    std::int32_t count = 0;  // coefficients in the range (0: none)
};

// The coefficients among the level's first `overSamples` whose support lies within the window's
// `samples` samples, for a filter of `taps` taps (level >= 1).
DetailRange interiorDetails(std::int32_t taps, std::int32_t level, std::int32_t samples, std::int32_t overSamples);

// Taps of the filter a decomposition code loads (4..20: the code; 108..120: code - 100).
std::int32_t tapsOf(std::int32_t code);

}  // namespace wavelet
