// Moving-window estimation: run-wide set-up and window count.
// All arrays are obtained once per run by setUpEstimator and reused by every window
// of every series; 1-based in the formulas, stored 0-based.
#pragma once

#include <cstdint>

#include "estimator/run_parameters.h"
#include "textio/memory.h"

struct Estimator {
    std::int32_t paddedExponent = 0;   // smallest m >= 0 with 2^m >= windowLength
    std::int32_t paddedLength = 0;     // 2^paddedExponent
    std::int32_t levelCount = 0;       // levels 1..levelCount enter the regression
    float abscissaMean = 0.0f;
    float abscissaSpread = 0.0f;
    textio::Buffer<float> levelAbscissa;    // levelCount
    textio::Buffer<float> polynomialBasis;  // (trendOrder+1) x windowLength, row index fastest (order >= 2)
    textio::Buffer<float> trendBuffer;      // windowLength (order >= 2)
    textio::Buffer<float> windowBuffer;     // windowLength
    textio::Buffer<float> analysisBuffer;   // paddedLength
    textio::Buffer<float> levelLogEnergy;   // levelCount
};

// Computes the run-wide values and obtains every buffer; ends the run when memory fails.
void setUpEstimator(const RunParameters& params, Estimator& estimator);

// Levels 1..levelCount that enter the regression for a window of windowLength samples:
// those holding at least 8 coefficients over the samples (the same count setUpEstimator sets).
std::int32_t levelCountOf(std::int32_t windowLength);

// Number of window positions for a series of sampleCount samples (<= 0: none).
std::int32_t windowCount(const RunParameters& params, std::int32_t sampleCount);
