// Many series in one call of the estimator library (the hosts' frames of several columns): each
// series' result is that of its own estimate call with the same options, the series shared among
// `threads` threads, one thread to a series. The host's hooks as in estimate: on an interrupt every
// series' work stops, and Interrupted is thrown once it has; progress counts the windows of all
// the series.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "api/estimate.h"

namespace api {

// names: one per series, for the messages (an ArgumentError of a series is prefixed
// "series <name>: "). The first failure, in the order of the series, is thrown.
std::vector<EstimateResult> estimateMany(const std::vector<std::span<const float>>& series,
                                         const std::vector<std::string>& names, const EstimateOptions& options);

}  // namespace api
