// One window from its samples to its slope (see window_analysis.h). Uses the run-wide
// buffers of the Estimator and the calling thread's filter record; obtains nothing.
#include "estimator/window_analysis.h"

#include <algorithm>

#include "estimator/window_estimate.h"
#include "trend/linear_trend.h"
#include "trend/orthogonal_trend.h"
#include "wavelet/best_wavelet.h"
#include "wavelet/filter.h"

namespace {

// Only the first N values are detrended; the zero padding after them stays zero. The order test
// must match setUpEstimator, which obtains polynomialBasis and trendBuffer only for orders of 2
// and above, so orders 1 and below must never touch those buffers.
void removeTrend(Estimator& e, const RunParameters& params) {
    const std::int32_t N = params.windowLength;
    const auto window = e.analysisBuffer.span().first(static_cast<std::size_t>(N));
    if (params.trendOrder <= 1) {
        LTREND(window, N);
        return;
    }
    UNIORTSMOOTH(N, params.trendOrder, window, e.polynomialBasis.span(), e.trendBuffer.span());
    for (std::int32_t i = 0; i < N; ++i) {
        window[static_cast<std::size_t>(i)] -= e.trendBuffer[static_cast<std::size_t>(i)];
    }
}

}  // namespace

void prepareWindow(Estimator& e, const RunParameters& params, std::span<const float> samples) {
    const auto analysis = e.analysisBuffer.span();
    // The whole padded buffer is cleared for each window. The previous window's transform leaves
    // values beyond N, and they would otherwise enter this window's analysis.
    std::fill(analysis.begin(), analysis.end(), 0.0f);
    std::copy_n(samples.begin(), params.windowLength, analysis.begin());
    removeTrend(e, params);
}

WindowAnalysis analyseWindow(Estimator& e, const RunParameters& params, std::span<const float> samples) {
    const std::int32_t N = params.windowLength;
    const std::int32_t n = e.paddedLength;
    const auto analysis = e.analysisBuffer.span();
    prepareWindow(e, params, samples);

    WindowAnalysis w;
    FORD(analysis, N, n, e.paddedExponent, 1, e.levelCount, w.bestCode);
    // bestCode keeps FORD's choice as reported. The moments are counted from the code actually
    // used for the decomposition.
    w.decompositionCode = w.bestCode == wavelet::kHaarCode ? wavelet::kHaarStandIn : w.bestCode;
    w.vanishingMoments = vanishingMoments(w.decompositionCode);
    // PWTSET gets a copy, so decompositionCode keeps the value reported in the result.
    std::int32_t code = w.decompositionCode;
    PWTSET(code);
    wavelet::forwardReusingFORD(analysis, n);  // WT1(analysis, n, 1), reusing the transform FORD made

    // levelLogEnergy has levelCount elements, so exactly the levels that enter the regression are
    // filled.
    computeLevelLogEnergies(analysis, N, n, e.levelLogEnergy.span());
    w.spectralExponent =
        spectralExponent(e.levelLogEnergy.span(), e.levelAbscissa.span(), e.abscissaMean, e.abscissaSpread);
    return w;
}

WindowAnalysis analyseWindow(Estimator& e, const RunParameters& params) {
    return analyseWindow(e, params, e.windowBuffer.span());
}
