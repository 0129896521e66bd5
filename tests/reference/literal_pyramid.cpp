// Index: output ii draws on a(((i + L*n + offset + k) AND (n-1)) + 1), i = 2ii-1, k = 1..L.
// Wrap: the AND is a modulo n for n a power of two; for other n it still stays in 1..n.
// Precision: each tap is float(double(w) + double(h(k)) * double(a)), in increasing k.
//
// PWT obtains its work array on every call, before looking at n, and releases it on
// return. A length below 4 (zero and negative ones included) leaves the array
// unchanged; for those a zero-length work array is obtained. Index arithmetic is done in
// 64 bits, so L*n cannot overflow for any 32-bit n.
#include "tests/reference/literal_kernels.h"

#include <algorithm>

#include "numeric/one_based.h"
#include "numeric/rounding.h"
#include "textio/memory.h"
#include "wavelet/filter.h"

namespace reference {

void PWT(std::span<float> a, std::int32_t n, std::int32_t direction) {
    textio::Buffer<float> work(std::max<std::int32_t>(n, 0));  // zero-filled: w(1..n) = 0
    if (n < 4) return;

    const numeric::OneBased<float> x(a);
    const numeric::OneBased<float> w(work.span());
    const numeric::OneBased<const float> lowPass(std::span<const float>(waveletFilter.lowPass));
    const numeric::OneBased<const float> highPass(std::span<const float>(waveletFilter.highPass));
    const std::int64_t L = waveletFilter.tapCount;
    const std::int64_t lift = L * n;
    const std::int64_t mask = n - 1;
    const std::int64_t half = n / 2;

    for (std::int64_t ii = 1; ii <= (static_cast<std::int64_t>(n) + 1) / 2; ++ii) {
        const std::int64_t i = 2 * ii - 1;
        const std::int64_t startLow = i + lift + waveletFilter.lowPassOffset;
        const std::int64_t startHigh = i + lift + waveletFilter.highPassOffset;
        if (direction >= 0) {
            for (std::int64_t k = 1; k <= L; ++k) {
                const std::int64_t pLow = (startLow + k) & mask;
                const std::int64_t pHigh = (startHigh + k) & mask;
                w(ii) = numeric::addProduct(w(ii), lowPass(k), x(pLow + 1));
                w(half + ii) = numeric::addProduct(w(half + ii), highPass(k), x(pHigh + 1));
            }
        } else {
            const float s = x(ii);
            const float d = x(half + ii);
            for (std::int64_t k = 1; k <= L; ++k) {
                const std::int64_t pLow = ((startLow + k) & mask) + 1;
                const std::int64_t pHigh = ((startHigh + k) & mask) + 1;
                w(pLow) = numeric::addProduct(w(pLow), lowPass(k), s);
                w(pHigh) = numeric::addProduct(w(pHigh), highPass(k), d);
            }
        }
    }

    std::copy_n(work.data(), n, a.data());
}

void WT1(std::span<float> a, std::int32_t n, std::int32_t direction) {
    if (n < 4) return;
    if (direction >= 0) {
        std::int32_t nn = n;
        do {
            PWT(a, nn, direction);
            nn = nn / 2;
        } while (nn >= 4);
    } else {
        std::int64_t nn = 4;  // 64 bits: doubling past 2^30 must not overflow
        do {
            PWT(a, static_cast<std::int32_t>(nn), direction);
            nn = 2 * nn;
        } while (nn <= n);
    }
}

}  // namespace reference
