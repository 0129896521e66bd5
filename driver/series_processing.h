// Processing one entry of the SeriesList: the series file on channel 1, its result
// file on channel 2, the per-series console records and the windows of the estimator.
// The entry is left-justified in place.
#pragma once

#include <span>
#include <string_view>

#include "driver/window_loop.h"
#include "estimator/estimator.h"
#include "estimator/run_parameters.h"

// workers: the run's window workers, or nullptr for none.
void processSeries(std::span<char> entry, std::string_view workingDirectory, const RunParameters& params,
                   Estimator& estimator, WindowWorkers* workers);
