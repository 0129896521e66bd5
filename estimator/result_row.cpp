// The row of a window (see result_row.h): each value rounded to float by window_estimate.h.
#include "estimator/result_row.h"

#include "estimator/window_estimate.h"

ResultRow windowRow(const RunParameters& params, std::int32_t sampleOffset, const WindowAnalysis& analysis) {
    return ResultRow{timeMark(params.windowLength, sampleOffset, params.Tini, params.Tstep),
                     analysis.spectralExponent, hurstExponent(analysis.spectralExponent),
                     analysis.vanishingMoments};
}
