// The covariance row c(0..N), N the smallest power of two >= length, is mirrored into a circulant of
// size M = 2N (c(0), ..., c(N), c(N-1), ..., c(1)); its eigenvalues are the DFT of that row. A
// Hermitian-symmetric complex Gaussian vector with E|w(k)|^2 = eigenvalue(k) / M, transformed
// once more, is a real Gaussian vector whose first N values have exactly the covariance c.
// Deviates are drawn in a fixed order: w(0), w(N), then (real, imaginary) of w(1), ..., w(N-1).
#include "tools/fbm/circulant_embedding.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/fbm/fft.h"
#include "tools/fbm/fgn_covariance.h"
#include "tools/fbm/normal_source.h"

namespace fbm {

std::vector<double> fractionalGaussianNoise(double hurst, std::size_t length, std::uint64_t seed) {
  std::size_t half = 1;
  while (half < length) half <<= 1;
  const std::size_t size = 2 * half;

  std::vector<double> re(size, 0.0), im(size, 0.0);
  double absSum = 0.0;
  for (std::size_t j = 0; j <= half; ++j) {
    const double c = fgnAutocovariance(hurst, static_cast<std::int64_t>(j));
    re[j] = c;
    if (j > 0 && j < half) re[size - j] = c;
    absSum += (j == 0 || j == half) ? std::abs(c) : 2.0 * std::abs(c);
  }
  forwardFft(re, im);

  // Eigenvalues: the DFT of a real even row is real. Rounding can push a zero eigenvalue slightly
  // below zero; anything beyond that bound is a fault, not noise.
  const double roundingBound = 1e-9 * absSum;
  std::vector<double>& eigen = re;
  for (double& e : eigen) {
    if (e < -roundingBound) throw std::runtime_error("circulant embedding is not positive semi-definite");
    if (e < 0.0) e = 0.0;
  }

  // The random vector overwrites re and im in place: step k reads eigen[k] (k <= half) before
  // writing positions k and size - k, and eigen[size - k] = eigen[k] is never needed.
  NormalSource normal(seed);
  const double m = static_cast<double>(size);
  const double w0 = std::sqrt(eigen[0] / m) * normal.next();
  const double wHalf = std::sqrt(eigen[half] / m) * normal.next();
  std::fill(im.begin(), im.end(), 0.0);
  for (std::size_t k = 1; k < half; ++k) {
    const double scale = std::sqrt(eigen[k] / (2.0 * m));
    const double a = scale * normal.next();
    const double b = scale * normal.next();
    re[k] = a;
    im[k] = b;
    re[size - k] = a;
    im[size - k] = -b;
  }
  re[0] = w0;
  re[half] = wHalf;
  forwardFft(re, im);

  re.resize(length);
  return re;
}

std::vector<double> fractionalBrownianMotion(double hurst, std::size_t length, std::uint64_t seed) {
  std::vector<double> path = fractionalGaussianNoise(hurst, length, seed);
  double sum = 0.0;
  for (double& v : path) {
    sum += v;
    v = sum;
  }
  return path;
}

}  // namespace fbm
