// How far a slope over the levels can be trusted, for Gaussian detail coefficients: the bias and
// the variance of log2 of a level's mean square, the weighted (bias-corrected) straight line over
// a range of levels and the weighted fit of the sampled process (level_model.h) there, each with
// its standard error and goodness of fit, the levels "auto" takes, and the standard error of the
// program's plain slope. In double; the level energies are the float values the hosts see.
#pragma once

#include "api/level_model.h"

#include <cstdint>
#include <span>

namespace api {

// The half-width of a 95% interval in standard errors (normal quantile 0.975, rounded as the
// usual tables give it); the hosts draw their bands with it too.
inline constexpr double kIntervalZ = 1.96;

// log2 of the mean of `count` squared standard Gaussian variables minus log2 of their mean:
// its expectation g = psi(count/2)/ln 2 - log2(count/2) and its variance
// zeta(2, count/2)/(ln 2)^2 (count >= 1; NaN below).
double log2MeanSquareBias(std::int32_t count);
double log2MeanSquareVariance(std::int32_t count);

// Probability that a chi-square variable with `degrees` degrees of freedom exceeds `statistic`
// (the regularized upper incomplete gamma Q(degrees/2, statistic/2)); NaN for a non-finite
// statistic or degrees below 1.
double chiSquareUpperTail(double statistic, double degrees);

// Levels whose mean square is taken over fewer coefficients are left out of the weighted fit.
inline constexpr std::int32_t kFewestCoefficients = 2;

struct WeightedFit {
    double slope;        // NaN with fewer than 2 levels
    double slopeStderr;  // NaN with fewer than 2 levels
    double fitQ;         // chi-square probability of the weighted residuals; NaN with fewer than 3 levels
    std::int32_t levels; // levels that entered
    std::int32_t first;  // the first and the last level that entered; 0 when none did
    std::int32_t last;
};

// The weighted least-squares line through y_j = log2Energy(j) - bias(count_j) against j, weights
// 1/variance(count_j), over the levels first..last (1-based, inclusive) that hold at least
// kFewestCoefficients coefficients. The standard error is that of the weights, scaled by
// sqrt(chi-square / (levels - 2)) where the weighted residuals exceed what the weights expect
// (coefficients correlated within a level, levels that bend), never scaled down.
WeightedFit weightedFit(std::span<const float> log2Energy, std::span<const std::int32_t> counts, std::int32_t first,
                        std::int32_t last);

// The weighted fit of the level model (level_model.h) to y_j = log2Energy(j) - bias_j over the
// levels first..last holding at least kFewestCoefficients coefficients: the spectral exponent beta
// and a constant c that make c + log2 of the model's expected mean square nearest to y in the
// weighted least squares (Gauss-Newton from the straight line's slope). Level j's bias and
// variance are those of a mean square over n_j / factor_j(beta) coefficients (the correlation of
// its coefficients under the model). The process fitted is a path sampled at points where the
// straight line's slope exceeds 1, a noise otherwise. The interval spans the fits of the kinds
// the levels cannot tell apart: a path sampled at points or averaged over each step (which bend
// apart at the finest levels), and where the straight line's interval reaches beta = 1, a path
// with H near 0 and a noise with H near 1. The standard error is the fitted kind's, scaled up
// like the straight line's; low and high the 95% interval; fitQ the largest of the kinds' (the
// levels may lie on any of them).
struct ModelFit {
    WeightedFit fit;
    double low;
    double high;
    bool spansKinds;  // the interval spans the fits of other kinds too
};
// bias, variance and fitted (one value per level): the bias and variance each level with at least
// kFewestCoefficients coefficients takes at the fitted beta (those of independent coefficients
// where no slope could be fitted; NaN for the levels with fewer), and c + log2 of the model's mean
// square at the levels that entered (NaN elsewhere).
ModelFit modelFit(const LevelModel& model, std::span<const float> log2Energy, std::span<const std::int32_t> counts,
                  std::int32_t first, std::int32_t last, std::span<double> bias, std::span<double> variance,
                  std::span<double> fitted);

// The levels of the weighted fit with levels "auto", from the counts of a window's levels
// (1..counts.size()): from level kOnsetLevel to the last. Level 1 is the one the folding of the
// spectrum bends most and where a path sampled at points, one averaged over steps and a noise
// differ most, so with it a window's fit reads a path with small H low. Where fewer than
// kFewestTrustedLevels levels would be left, the first moves finer. (docs/estimates.md has the
// measurements.)
inline constexpr std::int32_t kOnsetLevel = 2;
struct LevelSpan {
    std::int32_t first;
    std::int32_t last;
};
LevelSpan autoLevels(std::span<const std::int32_t> counts);

// A window's weighted fit is trusted when at least kFewestTrustedLevels levels entered, its
// interval could be formed and its fitQ is at least kTrustedQ (below, the levels bend).
inline constexpr std::int32_t kFewestTrustedLevels = 3;
inline constexpr double kTrustedQ = 0.05;
bool trustedFit(const WeightedFit& fit);

// Standard error of the ordinary least-squares slope over the levels 1..counts.size() (the
// program's slope) when level j has the variance of a mean square over counts[j-1] coefficients.
double plainSlopeStderr(std::span<const std::int32_t> counts);

}  // namespace api
