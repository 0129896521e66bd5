// Exact fractional Gaussian noise (fGn) and fractional Brownian motion (fBm) by circulant embedding.
// 0-based samples, double precision. fGn: unit variance, covariance of samples j and l equal to
// fgnAutocovariance(hurst, j - l) exactly (up to rounding). fBm: fbm(j) = fgn(0) + ... + fgn(j),
// summed in increasing j, so it starts at fgn(0), not at 0. Caller's rules: 0 < hurst < 1, length >= 1.
// The same (hurst, length, seed) gives the same values on every platform. Throws std::runtime_error
// if the embedding is not positive semi-definite (it always is for fGn; a failure means a fault).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fbm {

std::vector<double> fractionalGaussianNoise(double hurst, std::size_t length, std::uint64_t seed);
std::vector<double> fractionalBrownianMotion(double hurst, std::size_t length, std::uint64_t seed);

}  // namespace fbm
