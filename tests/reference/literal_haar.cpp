// Index: level j pairs a(2k-1), a(2k) into smooth w(k) and detail w(m+k), m = n / 2^j, k = 1..m.
// Wrap: none; each level works on the leading 2m values and leaves the rest in place.
// Precision: (x + y) / R and (y - x) / R in double, R = float sqrt(2) = 0x3FB504F3, one rounding to float.
//
// The work array is obtained on every call, before the direction is looked at, and
// released on return. Lengths whose repeated halving never reaches 2 (below 2, or
// reaching 1 or 3 on the way, like 3, 6, 7, 12) are refused: the halving stops as soon
// as it falls below 2, and the array is left unchanged, as for a direction other than
// 1 or -1. Such a length never comes from the system, which passes powers of two of at
// least 64.
#include "tests/reference/literal_kernels.h"

#include <algorithm>
#include <bit>

#include "numeric/one_based.h"
#include "numeric/rounding.h"
#include "textio/memory.h"

namespace reference {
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

}  // namespace

void HAAR(std::span<float> a, std::int32_t n, std::int32_t direction) {
    textio::Buffer<float> work(std::max<std::int32_t>(n, 0));
    const std::int32_t L = levelCount(n);
    if (L == 0 || (direction != 1 && direction != -1)) return;

    const double R = static_cast<double>(std::bit_cast<float>(0x3FB504F3u));
    const numeric::OneBased<float> x(a);
    const numeric::OneBased<float> w(work.span());

    if (direction == 1) {
        for (std::int32_t j = 1; j <= L; ++j) {
            const std::int32_t m = n >> j;
            for (std::int32_t k = 1; k <= m; ++k) {
                const double left = x(2 * k - 1);
                const double right = x(2 * k);
                w(k) = numeric::toFloat((left + right) / R);
                w(m + k) = numeric::toFloat((right - left) / R);
            }
            std::copy_n(work.data(), 2 * m, a.data());
        }
    } else {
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
}

}  // namespace reference
