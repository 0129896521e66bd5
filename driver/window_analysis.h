// The analysis of one window, shared by the program's window loop and the estimator library:
// the samples in estimator.windowBuffer are zero-padded into the analysis buffer, the trend is
// removed, FORD picks the wavelet, WT1 decomposes, and the level energies and the slope follow.
// On return estimator.levelLogEnergy holds the window's log2 mean squares, levels 1..levelCount.
#pragma once

#include <cstdint>

#include "driver/estimator.h"
#include "driver/run_parameters.h"

struct WindowAnalysis {
    std::int32_t bestCode = 0;           // FORD's choice: 2, 4..20 or 108..120
    std::int32_t decompositionCode = 0;  // the code decomposed with (wavelet::kHaarStandIn for Haar)
    std::int32_t vanishingMoments = 0;
    float spectralExponent = 0.0f;
};

WindowAnalysis analyseWindow(Estimator& estimator, const RunParameters& params);
