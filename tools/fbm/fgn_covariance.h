// Autocovariance of unit-variance fractional Gaussian noise with Hurst exponent hurst (0 < H < 1):
// gamma(k) = 0.5 * (|k+1|^2H - 2|k|^2H + |k-1|^2H), in double, for any integer lag k (even in k).
// Accurate to a few ulp at every lag: the second difference is never formed from large powers.
#pragma once

#include <cstdint>

namespace fbm {

double fgnAutocovariance(double hurst, std::int64_t lag);

}  // namespace fbm
