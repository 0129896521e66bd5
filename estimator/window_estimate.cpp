// Level energies and regression of one window (see window_estimate.h).
// Index: level j occupies q+1 .. q+n(j) with q = n / 2^j; only these n(j) enter.
// Precision: squares, sums, means, logarithms and the covariance in double; stores in float.
#include "estimator/window_estimate.h"

#include <bit>
#include <cmath>

#include "numeric/float_constants.h"
#include "numeric/rounding.h"

// Computing in double keeps N * q from overflowing 32 bits (N can reach 2^30), and the cast cuts
// toward zero. For N = 100 and n = 128, level 1 has 50 coefficients, level 3 has 12 and level 4
// has 6, so levelCountOf stops at 3.
std::int32_t coefficientsOverSamples(std::int32_t N, std::int32_t n, std::int32_t j) {
    const std::int32_t q = n / (std::int32_t{1} << j);
    return static_cast<std::int32_t>(static_cast<double>(N) * static_cast<double>(q) / static_cast<double>(n));
}

// A level of only zeros gives the log of 0, which is minus infinity. An empty span would divide by
// zero, which is why count >= 1 is required.
float log2MeanSquare(std::span<const float> coefficients) {
    double s = 0.0;
    for (const float v : coefficients) {
        const double c = static_cast<double>(v);
        s += c * c;
    }
    return numeric::toFloat(std::log(s / static_cast<double>(coefficients.size())) /
                            static_cast<double>(numeric::kLn2));
}

void computeLevelLogEnergies(std::span<const float> coefficients, std::int32_t N, std::int32_t n,
                             std::span<float> levelLogEnergy) {
    const auto levels = static_cast<std::int32_t>(levelLogEnergy.size());
    for (std::int32_t j = 1; j <= levels; ++j) {
        const std::int32_t q = n / (std::int32_t{1} << j);  // level j starts after the first q values
        const std::int32_t count = coefficientsOverSamples(N, n, j);
        levelLogEnergy[static_cast<std::size_t>(j - 1)] =
            log2MeanSquare(coefficients.subspan(static_cast<std::size_t>(q), static_cast<std::size_t>(count)));
    }
}

// Only the mean of the energies is taken here; the abscissa mean and spread come from set-up and
// are the same for every window. For energies 2, 4, 6 at levels 1, 2, 3: the mean is 4, the
// covariance is 2 + 0 + 2 = 4, the spread is 2, and the slope is 2.
float spectralExponent(std::span<const float> levelLogEnergy, std::span<const float> levelAbscissa,
                       float abscissaMean, float abscissaSpread) {
    const auto levels = levelLogEnergy.size();
    double sum = 0.0;
    for (std::size_t j = 0; j < levels; ++j) sum += static_cast<double>(levelLogEnergy[j]);
    const double mean = sum / static_cast<double>(levels);
    double covariance = 0.0;
    for (std::size_t j = 0; j < levels; ++j) {
        covariance += (static_cast<double>(levelLogEnergy[j]) - mean) *
                      (static_cast<double>(levelAbscissa[j]) - static_cast<double>(abscissaMean));
    }
    return numeric::toFloat(covariance / static_cast<double>(abscissaSpread));
}

// A spectral exponent of 2 gives 0.5.
float hurstExponent(float spectral) { return numeric::toFloat((static_cast<double>(spectral) - 1.0) * 0.5); }

// For N = 64, offset 0, Tini 0 and Tstep 0.5, the last sample index is 63 and the time is 31.5.
float timeMark(std::int32_t N, std::int32_t sampleOffset, float Tini, float Tstep) {
    const double lastSample = static_cast<double>(N + sampleOffset - 1);
    return numeric::toFloat(lastSample * static_cast<double>(Tstep) + static_cast<double>(Tini));
}

// Codes 8 and 108 both give 4, and code 2 gives 1.
std::int32_t vanishingMoments(std::int32_t code) { return code < 100 ? code / 2 : (code - 100) / 2; }
