// The analysis of one window, shared by the program's window loop and the estimator library:
// the window's samples are zero-padded into the analysis buffer, the trend is
// removed, FORD picks the wavelet, WT1 decomposes, and the level energies and the slope follow.
// On return estimator.levelLogEnergy holds the window's log2 mean squares, levels 1..levelCount.
#pragma once

#include <cstdint>
#include <span>

#include "estimator/estimator.h"
#include "estimator/run_parameters.h"

struct WindowAnalysis {
    std::int32_t bestCode = 0;           // FORD's choice: 2, 4..20 or 108..120
    std::int32_t decompositionCode = 0;  // the code decomposed with (wavelet::kHaarStandIn for Haar)
    std::int32_t vanishingMoments = 0;
    float spectralExponent = 0.0f;
};

// The first steps of the analysis alone: the analysis buffer holds the window's samples
// (params.windowLength values), zero-padded, with the trend removed, ready for a transform.
void prepareWindow(Estimator& estimator, const RunParameters& params, std::span<const float> samples);

// The window's samples are samples (params.windowLength values); estimator.windowBuffer is not used.
WindowAnalysis analyseWindow(Estimator& estimator, const RunParameters& params, std::span<const float> samples);
// The window's samples are those in estimator.windowBuffer.
WindowAnalysis analyseWindow(Estimator& estimator, const RunParameters& params);
