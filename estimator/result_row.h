// One line of a result file, and the one way it is made from a window's analysis: the program
// writes it, the estimator library puts its four values in its columns.
#pragma once

#include <cstdint>

#include "estimator/run_parameters.h"
#include "estimator/window_analysis.h"

struct ResultRow {
    float timeMark = 0.0f;
    float spectralExponent = 0.0f;
    float hurstExponent = 0.0f;
    std::int32_t vanishingMoments = 0;
};

// The row of the window whose first sample follows sampleOffset samples of the series (0 for
// the first window): the time mark of its last sample, its exponents, its wavelet's moments.
ResultRow windowRow(const RunParameters& params, std::int32_t sampleOffset, const WindowAnalysis& analysis);
