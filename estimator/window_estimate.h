// The arithmetic of one window after its final decomposition: level energies,
// the regression slope and the derived values of a result row.
// Coefficient layout (1-based): level j (1 = finest) holds n/2^j detail coefficients at
// positions n/2^j + 1 .. n/2^(j-1); only the first floor(N/2^j) of them lie over samples.
// Sums, means and logarithms in double; each stored value rounded to float.
#pragma once

#include <cstdint>
#include <span>


// Number of coefficients of level j that lie over the window's N samples:
// the integer part of (N * (n / 2^j)) / n, computed in floating point.
std::int32_t coefficientsOverSamples(std::int32_t N, std::int32_t n, std::int32_t j);

// ln(s / count) / ln2 rounded to float, s the sum of the squares of the count coefficients (count >= 1):
// the log2 mean square of one level.
float log2MeanSquare(std::span<const float> coefficients);

// levelLogEnergy(j) = ln(s / n(j)) / ln2 for j = 1..levelLogEnergy.size(), where s is the
// sum of the squares of the first n(j) coefficients of level j of a(1..n).
void computeLevelLogEnergies(std::span<const float> a, std::int32_t N, std::int32_t n,
                             std::span<float> levelLogEnergy);

// Slope of levelLogEnergy against levelAbscissa: the covariance sum (double) over the
// float spread of the abscissae, rounded to float.
float spectralExponent(std::span<const float> levelLogEnergy, std::span<const float> levelAbscissa,
                       float abscissaMean, float abscissaSpread);

// (spectral - 1) * 0.5, rounded to float.
float hurstExponent(float spectral);

// Time of the window's last sample: (N + sampleOffset - 1) * Tstep + Tini, rounded to float.
float timeMark(std::int32_t N, std::int32_t sampleOffset, float Tini, float Tstep);

// Vanishing moments of a wavelet code: code/2 below 100, else (code - 100)/2.
std::int32_t vanishingMoments(std::int32_t code);
