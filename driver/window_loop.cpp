// The window loop over one open series: window k holds samples sampleOffset+1 ..
// sampleOffset+windowLength, sampleOffset = (k-1) * windowShift; each sample is read once.
// Buffers are the run-wide ones of the Estimator; nothing is obtained per window here.
#include <algorithm>
#include <cstdint>

#include "driver/estimator.h"
#include "driver/series_services.h"
#include "driver/window_estimate.h"
#include "textio/trace.h"
#include "trend/linear_trend.h"
#include "trend/orthogonal_trend.h"
#include "wavelet/best_wavelet.h"
#include "wavelet/filter.h"
#include "wavelet/pyramid.h"

namespace {

// Code 2 (Haar) cannot be loaded into the filter record: such windows are estimated
// with the 4-tap filter of the first family and report its 2 vanishing moments.
constexpr std::int32_t kHaarCode = 2;
constexpr std::int32_t kHaarStandIn = 4;

void fillWindow(std::span<float> window, std::int32_t shift, bool first) {
    const auto N = static_cast<std::int32_t>(window.size());
    std::int32_t from = 0;
    if (!first) {
        std::copy(window.begin() + shift, window.end(), window.begin());
        from = N - shift;
    }
    // A line that gives no value leaves the position as it was, like any free-format read.
    for (std::int32_t i = from; i < N; ++i) nextSample(window[static_cast<std::size_t>(i)]);
}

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

void runWindows(Estimator& e, const RunParameters& params, std::int32_t count) {
    textio::Frame frame;
    const std::int32_t N = params.windowLength;
    const std::int32_t n = e.paddedLength;
    const auto analysis = e.analysisBuffer.span();
    std::int32_t sampleOffset = 0;
    for (std::int32_t k = 1; k <= count; ++k) {
        if (k > 1) sampleOffset += params.windowShift;
        fillWindow(e.windowBuffer.span(), params.windowShift, k == 1);
        writeProgress(count - k + 1);

        std::fill(analysis.begin(), analysis.end(), 0.0f);
        std::copy(e.windowBuffer.span().begin(), e.windowBuffer.span().end(), analysis.begin());
        removeTrend(e, params);

        std::int32_t best = 0;
        FORD(analysis, N, n, e.paddedExponent, 1, e.levelCount, best);
        if (best == kHaarCode) best = kHaarStandIn;
        const std::int32_t moments = vanishingMoments(best);
        std::int32_t code = best;
        PWTSET(code);
        wavelet::forwardReusingFORD(analysis, n);  // WT1(analysis, n, 1), bit for bit

        computeLevelLogEnergies(analysis, N, n, e.levelLogEnergy.span());
        const float spectral =
            spectralExponent(e.levelLogEnergy.span(), e.levelAbscissa.span(), e.abscissaMean, e.abscissaSpread);
        writeResult(ResultRow{timeMark(N, sampleOffset, params.Tini, params.Tstep), spectral,
                              hurstExponent(spectral), moments});
    }
}
