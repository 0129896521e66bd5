// Moving-window estimation: run-wide set-up, window count, and the window loop.
#pragma once

#include <cstdint>

#include "driver/run_parameters.h"

struct Estimator;  // run-wide values and buffers, obtained once per run (estimator.cpp)

// Computes the run-wide values and obtains every buffer; ends the run when memory fails.
Estimator& setUpEstimator(const RunParameters& params);

// Number of window positions for a series of sampleCount samples (<= 0: none).
std::int32_t windowCount(const RunParameters& params, std::int32_t sampleCount);

// Runs windows 1..count over the open series (count >= 1).
void runWindows(Estimator& estimator, const RunParameters& params, std::int32_t count);
