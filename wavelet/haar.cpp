// Index: level j pairs a(2k-1), a(2k) into smooth w(k) and detail w(m+k), m = n / 2^j, k = 1..m.
// Wrap: none; each level works on the leading 2m values and leaves the rest in place.
// Precision: (x + y) / R and (y - x) / R in double, R = float sqrt(2) = 0x3FB504F3, one rounding to float.
//
// The work array is obtained on every call, before the direction is looked at, and
// released on return. The forward levels run on the lane kernels (wavelet/lane_kernels.h),
// the inverse one value at a time. Lengths whose repeated halving never reaches 2 (below
// 2, or reaching 1 or 3 on the way, like 3, 6, 7, 12) are refused: the halving stops as
// soon as it falls below 2, and the array is left unchanged, as for a direction other than
// 1 or -1. Such a length never comes from the system, which passes powers of two of at
// least 64.
#include "wavelet/haar.h"

#include <algorithm>
#include <bit>

#include "numeric/float_constants.h"
#include "numeric/one_based.h"
#include "numeric/rounding.h"
#include "textio/memory.h"
#include "wavelet/forward_transforms.h"
#include "wavelet/lane_kernels.h"

namespace {

// The number of levels of a length, or 0 when its halving never reaches 2.
std::int32_t levelCount(std::int32_t n) {
    std::int32_t levels = 1;
    std::int32_t t = n;
    while (t > 2) {
        t = t / 2;
        levels = levels + 1;
    }
    return t == 2 ? levels : 0;
}

void forwardLevels(std::span<float> a, std::int32_t n, std::int32_t levels, std::span<double> scratch) {
    for (std::int32_t j = 1; j <= levels; ++j) wavelet::lanes::kernels().haarLevel(a.data(), n >> j, scratch.data());
}

}  // namespace

void wavelet::haarForward(std::span<float> a, std::int32_t n, std::span<double> scratch) {
    forwardLevels(a, n, levelCount(n), scratch);
}

void HAAR(std::span<float> a, std::int32_t n, std::int32_t direction) {
    textio::Buffer<double> work(wavelet::transformScratchLength(n));
    const std::int32_t L = levelCount(n);
    if (L == 0 || (direction != 1 && direction != -1)) return;
    if (direction == 1) {
        forwardLevels(a, n, L, work.span());
        return;
    }

    const double R = static_cast<double>(numeric::kSqrt2);
    const numeric::OneBased<float> x(a);
    const numeric::OneBased<double> w(work.span());
    for (std::int32_t j = L; j >= 1; --j) {
        const std::int32_t m = n >> j;
        for (std::int32_t k = 1; k <= m; ++k) {
            const double s = x(k);
            const double d = x(m + k);
            w(2 * k - 1) = numeric::toFloat((s - d) / R);
            w(2 * k) = numeric::toFloat((s + d) / R);
        }
        std::copy_n(work.data(), 2 * m, a.data());
    }
}
