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
#include <array>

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
void plainStep(std::span<float> a, std::int32_t n, std::int32_t direction, const WaveletFilter& f, double* work) {
    std::fill_n(work, n, 0.0);
    const numeric::OneBased<float> x(a);
    const numeric::OneBased<double> w(work);
    const numeric::OneBased<const float> lowPass(std::span<const float>(f.lowPass));
    const numeric::OneBased<const float> highPass(std::span<const float>(f.highPass));
    const std::int64_t L = f.tapCount;
    const std::int64_t lift = L * n;
    const std::int64_t mask = n - 1;
    const std::int64_t half = n / 2;
    const auto tap = [](double acc, float h, float v) { return numeric::addProduct(static_cast<float>(acc), h, v); };

    for (std::int64_t ii = 1; ii <= (static_cast<std::int64_t>(n) + 1) / 2; ++ii) {
        const std::int64_t i = 2 * ii - 1;
        const std::int64_t startLow = i + lift + f.lowPassOffset;
        const std::int64_t startHigh = i + lift + f.highPassOffset;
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

// A forward step of the lane kernels: the filter record's taps in double, and the shift.
struct LaneStep {
    double low[kMaxTaps];
    double high[kMaxTaps];
    std::int32_t taps;
    std::int64_t shift;
    wavelet::lanes::StepFilter filter() const { return {low, high, taps}; }
};

// Whether the lane kernels run the forward step of n values with f (n a power of two, one
// offset for both filters, at most kMaxTaps taps), and that step.
bool laneStep(const WaveletFilter& f, std::int32_t n, LaneStep& out) {
    const std::int32_t L = f.tapCount;
    if (!isPowerOfTwo(n) || f.lowPassOffset != f.highPassOffset || L < 1 || L > kMaxTaps) return false;
    std::copy_n(f.lowPass.begin(), L, out.low);
    std::copy_n(f.highPass.begin(), L, out.high);
    out.taps = L;
    out.shift = 2 + static_cast<std::int64_t>(f.lowPassOffset) + static_cast<std::int64_t>(L) * n;
    return true;
}

// One step on n >= 4 values with the filter record f, in the given scratch.
void step(std::span<float> a, std::int32_t n, std::int32_t direction, const WaveletFilter& f,
          std::span<double> scratch) {
    LaneStep lanes;
    if (direction < 0 || !laneStep(f, n, lanes)) {
        plainStep(a, n, direction, f, scratch.data());
        return;
    }
    wavelet::lanes::kernels().forwardStep(a.data(), n, lanes.shift, lanes.filter(), scratch.data());
}

}  // namespace

namespace wavelet {

std::int64_t transformScratchLength(std::int32_t n) {
    return lanes::stepScratchLength(std::max<std::int32_t>(n, 0), kMaxTaps);
}

void pyramidForward(std::span<float> a, std::int32_t n, std::span<double> scratch) {
    pyramidForwardLevels(a, n, 4, waveletFilter, scratch);
}

void pyramidForwardLevels(std::span<float> a, std::int32_t n, std::int32_t shortest, const WaveletFilter& filter,
                          std::span<double> scratch) {
    for (std::int32_t nn = n; nn >= std::max<std::int32_t>(shortest, 4); nn /= 2) step(a, nn, 1, filter, scratch);
}

void pyramidForwardPair(std::span<float> a, const WaveletFilter& filterA, std::span<float> b,
                        const WaveletFilter& filterB, std::int32_t n, std::int32_t shortest) {
    std::array<double, 2 * lanes::stepScratchLength(kLongestPairedLength, kMaxTaps)> scratch;
    for (std::int32_t nn = std::min(n, kLongestPairedLength); nn >= std::max<std::int32_t>(shortest, 4); nn /= 2) {
        LaneStep stepA;
        LaneStep stepB;
        if (laneStep(filterA, nn, stepA) && laneStep(filterB, nn, stepB) && stepA.taps == stepB.taps) {
            lanes::kernels().forwardStepPair(a.data(), b.data(), nn, stepA.shift, stepB.shift, stepA.filter(),
                                             stepB.filter(), scratch.data());
        } else {
            step(a, nn, 1, filterA, scratch);
            step(b, nn, 1, filterB, scratch);
        }
    }
}

}  // namespace wavelet

void PWT(std::span<float> a, std::int32_t n, std::int32_t direction) {
    textio::Buffer<double> scratch(wavelet::transformScratchLength(n));
    if (n < 4) return;
    step(a, n, direction, waveletFilter, scratch.span());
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
        step(a, static_cast<std::int32_t>(nn), direction, waveletFilter, scratch.span());
        nn = 2 * nn;
    } while (nn <= n);
}
