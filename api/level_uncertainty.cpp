// The bias, variance and weighted fit of the level energies (see level_uncertainty.h). Digamma,
// trigamma and the incomplete gamma function are Boost.Math's (header-only). The fit is the
// closed form on sums centred at the weighted mean level.
#include "api/level_uncertainty.h"

#include <boost/math/special_functions/digamma.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/special_functions/trigamma.hpp>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>

namespace api {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double log2MeanSquareBias(std::int32_t count) {
    if (count < 1) return kNaN;
    const double half = 0.5 * static_cast<double>(count);
    return boost::math::digamma(half) / std::numbers::ln2 - std::log2(half);
}

double log2MeanSquareVariance(std::int32_t count) {
    if (count < 1) return kNaN;
    return boost::math::trigamma(0.5 * static_cast<double>(count)) / (std::numbers::ln2 * std::numbers::ln2);
}

double chiSquareUpperTail(double statistic, double degrees) {
    if (!std::isfinite(statistic) || !(degrees >= 1.0)) return kNaN;
    if (statistic <= 0.0) return 1.0;
    try {
        return boost::math::gamma_q(0.5 * degrees, 0.5 * statistic);
    } catch (const std::exception&) {  // Boost's evaluation error: no probability to give
        return kNaN;
    }
}

WeightedFit weightedFit(std::span<const float> log2Energy, std::span<const std::int32_t> counts, std::int32_t first,
                        std::int32_t last) {
    WeightedFit fit{kNaN, kNaN, kNaN, 0, 0, 0};
    const auto entering = [&](std::int32_t j) { return counts[static_cast<std::size_t>(j - 1)] >= kFewestCoefficients; };
    const auto weight = [&](std::int32_t j) { return 1.0 / log2MeanSquareVariance(counts[static_cast<std::size_t>(j - 1)]); };
    const auto y = [&](std::int32_t j) {
        const auto k = static_cast<std::size_t>(j - 1);
        return static_cast<double>(log2Energy[k]) - log2MeanSquareBias(counts[k]);
    };
    double s = 0.0, sx = 0.0, sy = 0.0;
    for (std::int32_t j = first; j <= last; ++j) {
        if (!entering(j)) continue;
        const double w = weight(j);
        s += w;
        sx += w * j;
        sy += w * y(j);
        ++fit.levels;
        if (fit.first == 0) fit.first = j;
        fit.last = j;
    }
    if (fit.levels < 2) return fit;
    const double xMean = sx / s;
    const double yMean = sy / s;
    double sxx = 0.0, sxy = 0.0;
    for (std::int32_t j = first; j <= last; ++j) {
        if (!entering(j)) continue;
        const double w = weight(j);
        sxx += w * (j - xMean) * (j - xMean);
        sxy += w * (j - xMean) * (y(j) - yMean);
    }
    fit.slope = sxy / sxx;
    fit.slopeStderr = std::sqrt(1.0 / sxx);
    if (fit.levels < 3) return fit;
    double chiSquare = 0.0;
    for (std::int32_t j = first; j <= last; ++j) {
        if (!entering(j)) continue;
        const double e = y(j) - yMean - fit.slope * (j - xMean);
        chiSquare += weight(j) * e * e;
    }
    fit.fitQ = chiSquareUpperTail(chiSquare, fit.levels - 2.0);
    fit.slopeStderr *= std::sqrt(std::max(1.0, chiSquare / (fit.levels - 2.0)));
    return fit;
}

LevelSpan autoLevels(std::span<const std::int32_t> counts) {
    const auto levels = static_cast<std::int32_t>(counts.size());
    const std::int32_t onset = std::max(kOnsetLevel, levels - kOnsetLevelsBelowLast);
    std::int32_t full = levels;  // the coarsest level holding kFewestAutoCoefficients
    while (full > 1 && counts[static_cast<std::size_t>(full - 1)] < kFewestAutoCoefficients) --full;
    const std::int32_t last = full - onset + 1 >= kLevelsToLeaveCoarsestOut ? full : levels;
    return {std::clamp(onset, 1, std::max(1, last - kFewestTrustedLevels + 1)), last};
}

bool trustedFit(const WeightedFit& fit) {
    return fit.levels >= kFewestTrustedLevels && std::isfinite(fit.slope) && std::isfinite(fit.slopeStderr) &&
           fit.fitQ >= kTrustedQ;
}

double plainSlopeStderr(std::span<const std::int32_t> counts) {
    const auto m = static_cast<double>(counts.size());
    const double xMean = (m + 1.0) * 0.5;
    double sxx = 0.0, variance = 0.0;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        const double d = static_cast<double>(k + 1) - xMean;
        sxx += d * d;
        variance += d * d * log2MeanSquareVariance(counts[k]);
    }
    return std::sqrt(variance) / sxx;
}

}  // namespace api
