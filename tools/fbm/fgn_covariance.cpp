// For |k| >= 2, with a = 2H and x = 1/|k|, the second difference is
//   gamma(k) = k^a * sum over m >= 1 of C(a, 2m) x^(2m)
// (binomial series of (1+x)^a + (1-x)^a). All terms of that sum have one sign for 0 < a < 2, and
// each is at most x times the one before, so it converges fast and loses nothing to cancellation,
// whereas the direct formula loses about k^2 relative accuracy at large k.
#include "tools/fbm/fgn_covariance.h"

#include <cmath>
#include <cstdlib>

namespace fbm {

double fgnAutocovariance(double hurst, std::int64_t lag) {
  const double a = 2.0 * hurst;
  const std::int64_t k = std::llabs(lag);
  if (k == 0) return 1.0;
  if (k == 1) return 0.5 * (std::pow(2.0, a) - 2.0);

  const double x = 1.0 / static_cast<double>(k);
  double term = 1.0;  // C(a, m) * x^m
  double sum = 0.0;
  for (int m = 1; m <= 400; ++m) {
    term *= (a - (m - 1)) / m * x;
    if (m % 2 == 1) continue;
    sum += term;
    if (std::abs(term) <= 1e-18 * std::abs(sum) || term == 0.0) break;
  }
  return std::pow(static_cast<double>(k), a) * sum;
}

}  // namespace fbm
