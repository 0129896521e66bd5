// Placeholder: the window loop is filled in with the estimation itself.
#include "driver/estimator.h"

#include "driver/series_services.h"

void setUpEstimator(const RunParameters&, Estimator&) {}

std::int32_t windowCount(const RunParameters& params, std::int32_t sampleCount) {
    return static_cast<std::int32_t>(static_cast<double>(sampleCount - params.windowLength) / params.windowShift + 1.0);
}

void runWindows(Estimator&, const RunParameters&, std::int32_t) {}
