// Index: output ii draws on a(((i + L*n + offset + k) AND (n-1)) + 1), i = 2ii-1, k = 1..L.
// Wrap: the AND is a modulo n for n a power of two; for other n it still stays in 1..n.
// Precision: each tap is float(double(w) + double(h(k)) * double(a)), in increasing k.
//
// A forward step on a power of two runs on the lane kernels (wavelet/lane_kernels.h): the
// wrapped input is gathered once by parity, and each lane accumulates one output tap by
// tap with the stated rounding. Every other step (the inverse, lengths that are not powers
// of two, a filter record that PWTSET does not produce) runs one output at a time. PWT
// obtains its work array on every call, before looking at n; WT1 obtains one for all its
// steps. A length below 4 leaves the array unchanged. Index arithmetic is done in 64 bits,
// so L*n cannot overflow for any 32-bit n.
#include "wavelet/pyramid.h"

#include <algorithm>

#include "numeric/one_based.h"
#include "numeric/rounding.h"
#include "textio/memory.h"
#include "wavelet/filter.h"
#include "wavelet/forward_transforms.h"
#include "wavelet/lane_kernels.h"

namespace {

constexpr std::int32_t kMaxTaps = static_cast<std::int32_t>(WaveletFilter{}.lowPass.size());

bool isPowerOfTwo(std::int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

// One step, one output at a time; w(1..n) holds float values in double storage.
void plainStep(std::span<float> a, std::int32_t n, std::int32_t direction, double* work) {
    std::fill_n(work, n, 0.0);
    const numeric::OneBased<float> x(a);
    const numeric::OneBased<double> w(work);
    const numeric::OneBased<const float> lowPass(std::span<const float>(waveletFilter.lowPass));
    const numeric::OneBased<const float> highPass(std::span<const float>(waveletFilter.highPass));
    const std::int64_t L = waveletFilter.tapCount;
    const std::int64_t lift = L * n;
    const std::int64_t mask = n - 1;
    const std::int64_t half = n / 2;
    const auto tap = [](double acc, float h, float v) { return numeric::addProduct(static_cast<float>(acc), h, v); };

    for (std::int64_t ii = 1; ii <= (static_cast<std::int64_t>(n) + 1) / 2; ++ii) {
        const std::int64_t i = 2 * ii - 1;
        const std::int64_t startLow = i + lift + waveletFilter.lowPassOffset;
        const std::int64_t startHigh = i + lift + waveletFilter.highPassOffset;
        if (direction >= 0) {
            for (std::int64_t k = 1; k <= L; ++k) {
                const std::int64_t pLow = (startLow + k) & mask;
                const std::int64_t pHigh = (startHigh + k) & mask;
                w(ii) = tap(w(ii), lowPass(k), x(pLow + 1));
                w(half + ii) = tap(w(half + ii), highPass(k), x(pHigh + 1));
            }
        } else {
            const float s = x(ii);
            const float d = x(half + ii);
            for (std::int64_t k = 1; k <= L; ++k) {
                const std::int64_t pLow = ((startLow + k) & mask) + 1;
                const std::int64_t pHigh = ((startHigh + k) & mask) + 1;
                w(pLow) = tap(w(pLow), lowPass(k), s);
                w(pHigh) = tap(w(pHigh), highPass(k), d);
            }
        }
    }
    std::copy_n(work, n, a.data());
}

// One step on n >= 4 values in the given scratch.
void step(std::span<float> a, std::int32_t n, std::int32_t direction, std::span<double> scratch) {
    const WaveletFilter& f = waveletFilter;
    const std::int32_t L = f.tapCount;
    if (direction < 0 || !isPowerOfTwo(n) || f.lowPassOffset != f.highPassOffset || L < 1 || L > kMaxTaps) {
        plainStep(a, n, direction, scratch.data());
        return;
    }
    double low[kMaxTaps];
    double high[kMaxTaps];
    std::copy_n(f.lowPass.begin(), L, low);
    std::copy_n(f.highPass.begin(), L, high);
    const std::int64_t shift = 2 + static_cast<std::int64_t>(f.lowPassOffset) + static_cast<std::int64_t>(L) * n;
    wavelet::lanes::kernels().forwardStep(a.data(), n, shift, {low, high, L}, scratch.data());
}

}  // namespace

namespace wavelet {

std::int64_t transformScratchLength(std::int32_t n) {
    return lanes::stepScratchLength(std::max<std::int32_t>(n, 0), kMaxTaps);
}

void pyramidForward(std::span<float> a, std::int32_t n, std::span<double> scratch) {
    if (n < 4) return;
    std::int32_t nn = n;
    do {
        step(a, nn, 1, scratch);
        nn = nn / 2;
    } while (nn >= 4);
}

}  // namespace wavelet

void PWT(std::span<float> a, std::int32_t n, std::int32_t direction) {
    textio::Buffer<double> scratch(wavelet::transformScratchLength(n));
    if (n < 4) return;
    step(a, n, direction, scratch.span());
}

void WT1(std::span<float> a, std::int32_t n, std::int32_t direction) {
    if (n < 4) return;
    textio::Buffer<double> scratch(wavelet::transformScratchLength(n));
    if (direction >= 0) {
        wavelet::pyramidForward(a, n, scratch.span());
        return;
    }
    std::int64_t nn = 4;  // 64 bits: doubling past 2^30 must not overflow
    do {
        step(a, static_cast<std::int32_t>(nn), direction, scratch.span());
        nn = 2 * nn;
    } while (nn <= n);
}
