// The fBm generator's core: the transform against a plain DFT, the covariance formula against its
// closed forms, and the statistics of long samples against the exact sampling variance of the
// estimators (Gaussian fourth moments), so every tolerance follows from the model, not from a guess.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "tools/fbm/circulant_embedding.h"
#include "tools/fbm/fft.h"
#include "tools/fbm/fgn_covariance.h"
#include "tools/fbm/normal_source.h"

namespace {

using fbm::fgnAutocovariance;

double directAutocovariance(double h, double k) {
  const double a = 2.0 * h;
  return 0.5 * (std::pow(std::abs(k + 1), a) - 2.0 * std::pow(std::abs(k), a) + std::pow(std::abs(k - 1), a));
}

TEST(FbmFft, MatchesPlainDftForEveryPowerOfTwoUpTo512) {
  fbm::NormalSource normal(11);
  for (std::size_t n = 1; n <= 512; n *= 2) {
    std::vector<double> re(n), im(n);
    for (std::size_t j = 0; j < n; ++j) {
      re[j] = normal.next();
      im[j] = normal.next();
    }
    const std::vector<double> xr = re, xi = im;
    fbm::forwardFft(re, im);
    double worst = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      double sr = 0.0, si = 0.0;
      for (std::size_t j = 0; j < n; ++j) {
        const double angle = -2.0 * std::numbers::pi * static_cast<double>((j * k) % n) / static_cast<double>(n);
        sr += xr[j] * std::cos(angle) - xi[j] * std::sin(angle);
        si += xr[j] * std::sin(angle) + xi[j] * std::cos(angle);
      }
      worst = std::max({worst, std::abs(re[k] - sr), std::abs(im[k] - si)});
    }
    EXPECT_LT(worst, 1e-12 * static_cast<double>(n) + 1e-14) << "n = " << n;
  }
}

TEST(FbmCovariance, ClosedFormsAndSymmetry) {
  for (double h : {0.05, 0.2, 0.5, 0.8, 0.95}) {
    EXPECT_EQ(fgnAutocovariance(h, 0), 1.0);
    EXPECT_DOUBLE_EQ(fgnAutocovariance(h, 1), 0.5 * (std::pow(2.0, 2 * h) - 2.0));
    for (std::int64_t k : {1, 2, 7, 1000}) EXPECT_EQ(fgnAutocovariance(h, -k), fgnAutocovariance(h, k));
  }
  // H = 1/2 is white noise: every lag but 0 is exactly uncorrelated.
  for (std::int64_t k : {1, 2, 3, 100, 1000000}) EXPECT_EQ(fgnAutocovariance(0.5, k), 0.0) << k;
}

TEST(FbmCovariance, AgreesWithTheDirectFormulaAtShortLags) {
  // The direct second difference loses about k^2 ulp; at k <= 64 that is below 1e-11 relative.
  for (double h = 0.1; h < 0.95; h += 0.1) {
    for (std::int64_t k = 2; k <= 64; ++k) {
      const double direct = directAutocovariance(h, static_cast<double>(k));
      EXPECT_NEAR(fgnAutocovariance(h, k), direct, 1e-11 * std::abs(direct)) << "H " << h << " k " << k;
    }
  }
}

TEST(FbmCovariance, FollowsThePowerLawAtLongLags) {
  // gamma(k) = H(2H-1) k^(2H-2) (1 + O(k^-2)): at k >= 10^5 the relative gap is below 1e-9, where
  // the direct formula would already be wrong in its leading digits.
  for (double h : {0.2, 0.3, 0.7, 0.9}) {
    for (std::int64_t k : {100000, 10000000, 1000000000}) {
      const double law = h * (2 * h - 1) * std::pow(static_cast<double>(k), 2 * h - 2);
      EXPECT_NEAR(fgnAutocovariance(h, k), law, 1e-9 * std::abs(law)) << "H " << h << " k " << k;
    }
  }
}

// Variance of (1/m) sum_{t<m} X_t X_{t+k} for a zero-mean stationary Gaussian sequence with
// autocovariance g (g[d] for d >= 0): Cov(X_s X_{s+k}, X_t X_{t+k}) = g(d)^2 + g(d+k) g(d-k), d = t-s.
double lagProductMeanVariance(const std::vector<double>& g, std::size_t m, std::size_t k) {
  auto at = [&](std::size_t d, std::size_t kk, bool minus) {
    return minus ? g[d > kk ? d - kk : kk - d] : g[d + kk];
  };
  double sum = static_cast<double>(m) * (g[0] * g[0] + g[k] * g[k]);
  for (std::size_t d = 1; d < m; ++d) {
    sum += 2.0 * static_cast<double>(m - d) * (g[d] * g[d] + at(d, k, false) * at(d, k, true));
  }
  return sum / (static_cast<double>(m) * static_cast<double>(m));
}

std::vector<double> covarianceTable(double h, std::size_t n) {
  std::vector<double> g(n);
  for (std::size_t d = 0; d < n; ++d) g[d] = fgnAutocovariance(h, static_cast<std::int64_t>(d));
  return g;
}

// A seeded draw is one fixed sample: 5 standard deviations make a false alarm a one-in-a-million
// event per check, while a wrong scale, a broken embedding or a wrong cumulation moves the
// estimates by tens to thousands of standard deviations.
constexpr double sigmas = 5.0;

TEST(FbmStatistics, SampleAutocovarianceOfLongNoiseMatchesTheModel) {
  const std::size_t n = 200000;  // not a power of two: the embedding is 2 * 262144 long
  for (double h : {0.2, 0.5, 0.8}) {
    const std::vector<double> x = fbm::fractionalGaussianNoise(h, n, 20260101);
    ASSERT_EQ(x.size(), n);
    const std::vector<double> g = covarianceTable(h, n);
    for (std::size_t k : {0u, 1u, 2u, 3u, 10u, 100u, 1000u, 20000u}) {
      const std::size_t m = n - k;
      double sum = 0.0;
      for (std::size_t t = 0; t < m; ++t) sum += x[t] * x[t + k];
      const double estimate = sum / static_cast<double>(m);
      const double sd = std::sqrt(lagProductMeanVariance(g, m, k));
      EXPECT_NEAR(estimate, g[k], sigmas * sd) << "H " << h << " lag " << k << " sd " << sd;
    }
  }
}

TEST(FbmStatistics, IncrementVarianceGrowsAsLagToThe2H) {
  // Increments of fBm over disjoint blocks of m steps are m^H times unit fGn, so their mean square
  // estimates m^2H with the lag-0 sampling variance scaled by m^4H.
  const std::size_t n = 1 << 18;
  for (double h : {0.2, 0.5, 0.8}) {
    const std::vector<double> b = fbm::fractionalBrownianMotion(h, n, 777);
    const std::vector<double> g = covarianceTable(h, n);
    for (std::size_t m : {1u, 4u, 16u, 64u, 256u, 1024u}) {
      const std::size_t blocks = (n - 1) / m;
      double sum = 0.0;
      for (std::size_t j = 0; j < blocks; ++j) {
        const double d = b[(j + 1) * m] - b[j * m];
        sum += d * d;
      }
      const double expected = std::pow(static_cast<double>(m), 2 * h);
      const double sd = expected * std::sqrt(lagProductMeanVariance(g, blocks, 0));
      EXPECT_NEAR(sum / static_cast<double>(blocks), expected, sigmas * sd) << "H " << h << " m " << m;
    }
  }
}

TEST(FbmGeneration, PathIsTheRunningSumOfTheNoiseForEveryLength) {
  for (std::size_t n : {1u, 2u, 3u, 5u, 1000u, 1025u}) {
    const std::vector<double> x = fbm::fractionalGaussianNoise(0.7, n, 3);
    const std::vector<double> b = fbm::fractionalBrownianMotion(0.7, n, 3);
    ASSERT_EQ(x.size(), n);
    ASSERT_EQ(b.size(), n);
    double sum = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
      sum += x[j];
      ASSERT_EQ(b[j], sum) << "n " << n << " j " << j;
    }
  }
}

TEST(FbmGeneration, ExtremeHurstExponentsEmbedWithoutFault) {
  // The embedding of fGn is positive semi-definite for every H; near 0 and 1 its smallest
  // eigenvalues come closest to zero, where rounding must not be mistaken for a fault.
  for (double h : {0.001, 0.01, 0.99, 0.999}) {
    std::vector<double> x;
    ASSERT_NO_THROW(x = fbm::fractionalGaussianNoise(h, 1 << 16, 5)) << h;
    for (double v : x) ASSERT_TRUE(std::isfinite(v)) << h;
  }
}

TEST(FbmGeneration, SeedAloneDecidesTheDraw) {
  EXPECT_EQ(fbm::fractionalGaussianNoise(0.3, 777, 9), fbm::fractionalGaussianNoise(0.3, 777, 9));
  EXPECT_NE(fbm::fractionalGaussianNoise(0.3, 777, 9), fbm::fractionalGaussianNoise(0.3, 777, 10));
}

}  // namespace
