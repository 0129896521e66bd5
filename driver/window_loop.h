// The program's window loop over the open series (window_loop.cpp).
#pragma once

#include <cstdint>

#include "estimator/estimator.h"
#include "estimator/run_parameters.h"

class WindowWorkers;

// Runs windows 1..count over the open series (count >= 1), sharing them with the workers, if
// any (nullptr: none).
void runWindows(Estimator& estimator, const RunParameters& params, std::int32_t count, WindowWorkers* workers);
