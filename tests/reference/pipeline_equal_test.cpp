// The whole window pipeline, fast kernels against literal ones, on every kernel path: the
// trend removal (LTREND for order 1; UNIORTSMOOTH and the subtraction for orders 2 to 10),
// FORD, the stand-in of code 4 for code 2, PWTSET and the final WT1, then the level
// energies and the spectral exponent, on the estimator's own buffers and basis, for random
// walks with window lengths 64 to 4096 (powers of two and others).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "estimator/estimator.h"
#include "estimator/run_parameters.h"
#include "estimator/window_estimate.h"
#include "tests/reference/comparison.h"
#include "tests/reference/literal_kernels.h"
#include "trend/linear_trend.h"
#include "trend/orthogonal_trend.h"
#include "wavelet/best_wavelet.h"
#include "wavelet/filter.h"
#include "wavelet/pyramid.h"

namespace {

using reference_test::forEachPath;
using reference_test::logUniformLength;
using reference_test::randomSeries;
using reference_test::sameBits;

// One set of per-window kernels: the program's or the literal ones.
struct Kernels {
    void (*LTREND)(std::span<float>, std::int32_t);
    void (*UNIORTSMOOTH)(std::int32_t, std::int32_t, std::span<const float>, std::span<const float>, std::span<float>);
    void (*FORD)(std::span<const float>, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                 std::int32_t&);
    void (*WT1)(std::span<float>, std::int32_t, std::int32_t);
};

const Kernels kFast = {::LTREND, ::UNIORTSMOOTH, ::FORD, ::WT1};
const Kernels kLiteral = {reference::LTREND, reference::UNIORTSMOOTH, reference::FORD, reference::WT1};

struct WindowResult {
    std::vector<float> coefficients;  // the analysis buffer after the final decomposition
    std::int32_t code = 0;
    std::vector<float> levelLogEnergy;
    float spectral = 0.0f;
};

// Steps 3 to 11 of the window loop, with the given kernels, on the estimator's buffers.
WindowResult estimateWindow(const Kernels& k, Estimator& e, const RunParameters& params,
                            std::span<const float> window) {
    const std::int32_t N = params.windowLength;
    const std::int32_t n = e.paddedLength;
    const std::span<float> analysis = e.analysisBuffer.span();
    std::fill(analysis.begin(), analysis.end(), 0.0f);
    std::copy(window.begin(), window.end(), analysis.begin());
    const std::span<float> samples = analysis.first(static_cast<std::size_t>(N));
    if (params.trendOrder <= 1) {
        k.LTREND(samples, N);
    } else {
        k.UNIORTSMOOTH(N, params.trendOrder, samples, e.polynomialBasis.span(), e.trendBuffer.span());
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] -= e.trendBuffer[i];
    }
    WindowResult r;
    k.FORD(analysis, N, n, e.paddedExponent, 1, e.levelCount, r.code);
    if (r.code == 2) r.code = 4;
    std::int32_t code = r.code;
    PWTSET(code);
    k.WT1(analysis, n, 1);
    r.coefficients.assign(analysis.begin(), analysis.end());
    computeLevelLogEnergies(analysis, N, n, e.levelLogEnergy.span());
    r.levelLogEnergy.assign(e.levelLogEnergy.span().begin(), e.levelLogEnergy.span().end());
    r.spectral = spectralExponent(e.levelLogEnergy.span(), e.levelAbscissa.span(), e.abscissaMean, e.abscissaSpread);
    return r;
}

TEST(FastPipeline, EveryWindowEqualsTheLiteralPipelineForOrdersOneToTen) {
    std::mt19937 rng(31);
    int windows = 0;
    for (std::int32_t order = 1; order <= 10; ++order) {
        for (int rep = 0; rep < 120; ++rep) {
            const std::int32_t N = rep < 7 ? 64 << rep : logUniformLength(rng, 64, 4096);
            RunParameters params;
            params.windowLength = N;
            params.windowShift = 1;
            params.Tini = 0.0f;
            params.Tstep = 1.0f;
            params.trendOrder = order;
            Estimator e;
            setUpEstimator(params, e);
            const std::vector<float> window = randomSeries(rng, static_cast<std::size_t>(N));

            const WindowResult want = estimateWindow(kLiteral, e, params, window);
            const bool ok = forEachPath([&] {
                const WindowResult got = estimateWindow(kFast, e, params, window);
                ASSERT_EQ(got.code, want.code) << "N = " << N << ", order " << order;
                ASSERT_TRUE(sameBits(got.coefficients, want.coefficients)) << "N = " << N << ", order " << order;
                ASSERT_TRUE(sameBits(got.levelLogEnergy, want.levelLogEnergy)) << "N = " << N << ", order " << order;
                ASSERT_TRUE(sameBits(std::span(&got.spectral, 1), std::span(&want.spectral, 1)));
            });
            if (!ok) return;
            ++windows;
        }
    }
    EXPECT_EQ(windows, 1200);
}

}  // namespace
