// The whole window pipeline, fast kernels against literal ones, on every kernel path: the
// trend removal (LTREND for order 1; UNIORTSMOOTH and the subtraction for orders 2 to 10),
// FORD, the stand-in of code 4 for code 2, PWTSET and the final WT1, then the level
// energies and the spectral exponent, on the estimator's own buffers and basis, for random
// walks with window lengths 64 to 4096 (powers of two and others), and windows built to put
// the two best candidates within one unit in the last place of each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "estimator/estimator.h"
#include "estimator/run_parameters.h"
#include "estimator/window_estimate.h"
#include "tests/reference/comparison.h"
#include "tests/reference/literal_kernels.h"
#include "tests/reference/near_tie_windows.h"
#include "trend/linear_trend.h"
#include "trend/orthogonal_trend.h"
#include "wavelet/best_wavelet.h"
#include "wavelet/candidates.h"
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

// Windows built so that the two best candidates' entropies tie or lie one unit in the last
// place apart (near_tie_windows.h), where a bound that settled a candidate too early would
// pick the wrong one: the literal entropies still show the tie or the step (so each case
// keeps its point), the literal choice is the smaller entropy and on a tie the earlier
// candidate, and the program's window equals the literal one on every path, choice and all
// that the row is made of.
TEST(FastPipeline, WindowsWhereTheTwoBestCandidatesTieOrDifferInTheLastBit) {
    for (const reference_test::NearTieWindow& w : reference_test::nearTieWindows()) {
        const auto N = static_cast<std::int32_t>(w.samples.size());
        SCOPED_TRACE("N = " + std::to_string(N) + ", candidates " + std::to_string(w.earlier) + " and " +
                     std::to_string(w.later));
        RunParameters params;
        params.windowLength = N;
        params.windowShift = 1;
        params.Tini = 0.0f;
        params.Tstep = 1.0f;
        params.trendOrder = 1;
        Estimator e;
        setUpEstimator(params, e);

        std::vector<float> detrended(static_cast<std::size_t>(e.paddedLength), 0.0f);
        std::copy(w.samples.begin(), w.samples.end(), detrended.begin());
        reference::LTREND(std::span(detrended).first(w.samples.size()), N);
        const std::array<float, 17> S =
            reference::candidateEntropies(detrended, N, e.paddedLength, e.paddedExponent, 1, e.levelCount);
        const auto at = [&](std::int32_t c) { return S[static_cast<std::size_t>(c)]; };
        EXPECT_EQ(std::bit_cast<std::int32_t>(at(w.later)) - std::bit_cast<std::int32_t>(at(w.earlier)), w.ulps);
        for (std::int32_t c = 0; c < 17; ++c) {
            if (c != w.earlier && c != w.later) {
                EXPECT_GT(at(c), std::max(at(w.earlier), at(w.later))) << c;
            }
        }

        const WindowResult want = estimateWindow(kLiteral, e, params, w.samples);
        const std::int32_t winner = w.ulps >= 0 ? w.earlier : w.later;
        EXPECT_EQ(want.code, wavelet::kCandidateCodes[static_cast<std::size_t>(winner)]);
        forEachPath([&] {
            const WindowResult got = estimateWindow(kFast, e, params, w.samples);
            ASSERT_EQ(got.code, want.code);
            ASSERT_TRUE(sameBits(got.coefficients, want.coefficients));
            ASSERT_TRUE(sameBits(got.levelLogEnergy, want.levelLogEnergy));
            ASSERT_TRUE(sameBits(std::span(&got.spectral, 1), std::span(&want.spectral, 1)));
        });
    }
}

}  // namespace
