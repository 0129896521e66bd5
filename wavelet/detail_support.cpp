// The support of a detail coefficient through the cascade (see detail_support.h): one step maps
// output i of a level to inputs 2i + 2 - L/2 .. 2i + 1 + L/2 of the level above, so after j
// steps the support starts (2^j - 1)(2 - L/2) and ends (2^j - 1)(1 + L/2) after 2^j s.
// 64-bit arithmetic: 2^j (L + 2) exceeds 32 bits for the longest windows.
#include "wavelet/detail_support.h"

#include <algorithm>

#include "wavelet/filter_tables.h"

namespace wavelet {

namespace {

// Floor of a / b for b > 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

DetailRange interiorDetails(std::int32_t taps, std::int32_t level, std::int32_t samples, std::int32_t overSamples) {
    const std::int64_t step = std::int64_t{1} << level;
    const std::int64_t lead = (step - 1) * (2 - taps / 2);  // <= 0 for taps >= 4
    const std::int64_t trail = (step - 1) * (1 + taps / 2);
    const std::int64_t first = std::max<std::int64_t>(0, -floorDiv(lead, step));  // ceil(-lead / step)
    const std::int64_t last = std::min<std::int64_t>(overSamples - 1, floorDiv(samples - 1 - trail, step));
    if (last < first) return DetailRange{static_cast<std::int32_t>(std::min<std::int64_t>(first, overSamples)), 0};
    return DetailRange{static_cast<std::int32_t>(first), static_cast<std::int32_t>(last - first + 1)};
}

std::int32_t tapsOf(std::int32_t code) { return static_cast<std::int32_t>(filterTable(code).size()); }

}  // namespace wavelet
