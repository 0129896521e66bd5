// The window loop over one open series: window k holds samples sampleOffset+1 ..
// sampleOffset+windowLength, sampleOffset = (k-1) * windowShift; each sample is read once.
// Buffers are the run-wide ones of the Estimator; nothing is obtained per window here.
#include <algorithm>
#include <cstdint>

#include "driver/estimator.h"
#include "driver/series_services.h"
#include "driver/window_analysis.h"
#include "driver/window_estimate.h"
#include "textio/trace.h"

namespace {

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

}  // namespace

void runWindows(Estimator& e, const RunParameters& params, std::int32_t count) {
    textio::Frame frame;
    const std::int32_t N = params.windowLength;
    std::int32_t sampleOffset = 0;
    for (std::int32_t k = 1; k <= count; ++k) {
        if (k > 1) sampleOffset += params.windowShift;
        fillWindow(e.windowBuffer.span(), params.windowShift, k == 1);
        writeProgress(count - k + 1);

        const WindowAnalysis w = analyseWindow(e, params);
        writeResult(ResultRow{timeMark(N, sampleOffset, params.Tini, params.Tstep), w.spectralExponent,
                              hurstExponent(w.spectralExponent), w.vanishingMoments});
    }
}
