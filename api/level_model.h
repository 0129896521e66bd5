// What a sampled power-law process gives each level of a wavelet's decomposition, for the weighted
// fit: log2 of the expected mean square of level j (1 = finest) and the factor by which the
// correlation of the level's coefficients inflates the variance of their mean square, as functions
// of the spectral exponent beta. Three kinds of process, each read by the program's rule:
//   a path, beta in (1, 3): samples of fractional Brownian motion with H = (beta - 1) / 2,
//     generalized covariance -|t|^(2H) / 2;
//   an averaged path, beta in (1, 3): the means of that motion over each step (a table of
//     monthly means of a level, say), generalized covariance
//     -(|t + 1|^(2H+2) - 2|t|^(2H+2) + |t - 1|^(2H+2)) / 2 up to a constant factor;
//   a noise, beta in (-1, 1): its increments (fractional Gaussian noise) with H = (beta + 1) / 2,
//     covariance (|t + 1|^(2H) - 2|t|^(2H) + |t - 1|^(2H)) / 2 (its means over steps are the same
//     process).
// Sampling folds the spectrum at the sampling rate, so the finest levels depart from the straight
// line beta * j by a share that shrinks by about 2^-beta per level (slowly for a path with small H):
// the model holds that departure, the fit takes the line's slope from what is left.
// Level j's coefficient is the samples filtered by the cascade g(up 2^(j-1)) * h(up 2^(j-2)) * ... * h,
// h the wavelet's low-pass taps (the float table, in double), g its quadrature mirror; a level's
// variance is sum over lags t of r_j(t) K(t), r_j the cascade's autocorrelation (the same under
// every sign and order convention of g), K the process's covariance. All in double. The values are
// tabulated once per wavelet on a grid of H (step kModelStep, both kinds) and read by linear
// interpolation; beyond level kModelLevels a level adds beta to its log2, and beyond
// kCorrelationLevels the correlation factor is that of the last level computed (both converge).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace api {

inline constexpr std::int32_t kModelLevels = 8;
inline constexpr std::int32_t kCorrelationLevels = 4;
inline constexpr std::int32_t kCorrelationLags = 8;  // lags 1..8 of the coefficients' correlation
inline constexpr double kModelStep = 0.005;         // of H on the grid
inline constexpr double kModelEdge = 0.005;         // the grid's H runs from kModelEdge to 1 - kModelEdge

enum class ProcessKind { Path, AveragedPath, Noise };

// The lowest and the highest spectral exponent a kind's grid holds.
double lowestExponent(ProcessKind kind);
double highestExponent(ProcessKind kind);

struct LevelValue {
    double log2Energy;  // log2 of the expected mean square, up to a constant the same for every level
    double slope;       // its derivative by beta
    double factor;      // 1 + 2 sum over lags 1..kCorrelationLags of the correlation squared
};

class LevelModel {
public:
    explicit LevelModel(std::int32_t code);  // a decomposition code with a filter table
    // Level j (>= 1) at spectral exponent beta, clamped into the kind's grid.
    LevelValue at(ProcessKind kind, std::int32_t j, double beta) const;

private:
    struct Table {
        std::array<std::vector<double>, kModelLevels> log2Energy;
        std::array<std::vector<double>, kCorrelationLevels> factor;
    };
    std::array<Table, 3> tables_;  // by ProcessKind
};

// The model of a decomposition code's wavelet, made on first use and kept for the process
// (thread-safe).
const LevelModel& levelModel(std::int32_t code);

}  // namespace api
