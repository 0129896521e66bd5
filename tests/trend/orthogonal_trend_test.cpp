// Orthogonal-polynomial fit: stated examples bit for bit (fit, squared lengths and
// coefficients), degenerate arguments, and the least-squares property on random series.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "trend/linear_trend.h"
#include "trend/orthogonal_trend.h"

namespace {

constexpr float kSentinel = -12345.0f;
constexpr double kUnitRoundoff = 0x1p-24;  // of a float store

using Rows = std::vector<std::vector<float>>;

// Caller's storage of basis rows X(j, .): the function index varies fastest.
std::vector<float> interleave(const Rows& rows) {
    const std::size_t n = rows.front().size();
    std::vector<float> basis(rows.size() * n);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        for (std::size_t i = 0; i < n; ++i) basis[i * rows.size() + j] = rows[j][i];
    }
    return basis;
}

// Rows 1, t, t^2, ..., t^m with each power rounded to float.
Rows powerRows(const std::vector<float>& t, std::int32_t m) {
    Rows rows;
    for (std::int32_t k = 0; k <= m; ++k) {
        std::vector<float> row;
        for (float v : t) row.push_back(static_cast<float>(std::pow(static_cast<double>(v), k)));
        rows.push_back(row);
    }
    return rows;
}

std::vector<float> counting(std::int32_t n) {
    std::vector<float> t;
    for (std::int32_t i = 1; i <= n; ++i) t.push_back(static_cast<float>(i));
    return t;
}

// The estimator's abscissa: (i - (n+1)/2) / (n-1), rounded to float.
std::vector<float> centred(std::int32_t n) {
    std::vector<float> t;
    for (std::int32_t i = 1; i <= n; ++i) t.push_back(static_cast<float>((i - (n + 1.0) * 0.5) / (n - 1.0)));
    return t;
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

void expectBits(const std::vector<float>& got, const std::vector<float>& want, const char* what, const char* name) {
    ASSERT_GE(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(bits(got[i]), bits(want[i])) << name << ": " << what << "(" << i + 1 << ") = " << got[i]
                                               << ", expected " << want[i];
    }
}

struct Work {
    std::vector<float> w, q, norm, a;
    Work(std::size_t n, std::size_t rows) : w(n), q(rows * n), norm(rows, kSentinel), a(rows, kSentinel) {}
    OrthogonalWork spans() { return {w, q, norm, a}; }
};

struct Case {
    const char* name;
    Rows rows;
    std::vector<float> y;
    std::vector<float> norm;  // empty: not stated
    std::vector<float> a;     // empty: not stated
    std::vector<float> fit;
};

TEST(OrthogonalTrend, FitNormsAndCoefficientsMatchToTheBit) {
    const std::vector<float> t8 = centred(8);  // (i - 4.5) / 7
    const Case cases[] = {
        {"line through an alternating series", powerRows(counting(5), 1), {1, 0, 1, 0, 1},
         {5.0f, 10.0f}, {0.6f, 0.0f}, {0.6f, 0.6f, 0.6f, 0.6f, 0.6f}},
        {"exact parabola", powerRows(counting(5), 2), {1, 4, 9, 16, 25},
         {}, {11.0f, 6.0f, 1.0f}, {1.0f, 4.0f, 9.0f, 16.0f, 25.0f}},
        {"line through four points", powerRows(counting(4), 1), {0, 1, 0, 1},
         {}, {}, {0.19999999f, 0.4f, 0.6f, 0.8f}},
        {"parabola on a centred abscissa", powerRows(t8, 2), {3, 1, 4, 1, 5, 9, 2, 6},
         {}, {3.875f, 3.75f, -0.87500167f},
         {1.8749998f, 2.517857f, 3.125f, 3.6964288f, 4.232143f, 4.732143f, 5.196429f, 5.625f}},
        // Order 5 on the same abscissa, evaluated independently from the stated arithmetic. The
        // near-dependent high powers make every rounding point visible: a modified instead of a
        // classical inner product, a(j) divided by the rounded norm, an update of w or a fit
        // accumulated in float each change some of these bits.
        {"quintic on a centred abscissa", powerRows(t8, 5), {3, 1, 4, 1, 5, 9, 2, 6},
         {0x1p+3f, 0x1.b6db6ep-1f, 0x1.1e99bep-4f, 0x1.4ae2c4p-8f, 0x1.494726p-12f, 0x1.08b9c4p-16f},
         {0x1.fp+1f, 0x1.ep+1f, -0x1.c00038p-1f, -0x1.ad9dbcp+4f, 0x1.62b18ep+6f, 0x1.812904p+9f},
         {0x1.5745d6p+1f, 0x1.4e8b9cp+1f, 0x1.000018p+0f, 0x1.7745dep+1f, 0x1.88ba3p+2f, 0x1.9e8b9ep+2f,
          0x1.ba2e86p+1f, 0x1.6d1746p+2f}},
    };
    for (const Case& c : cases) {
        const auto n = static_cast<std::int32_t>(c.y.size());
        const auto m = static_cast<std::int32_t>(c.rows.size()) - 1;
        const std::vector<float> basis = interleave(c.rows);
        const std::vector<float> y = c.y;

        std::vector<float> fit(c.y.size() + 1, kSentinel);
        UNIORTSMOOTH(n, m, y, basis, fit);
        expectBits(fit, c.fit, "f", c.name);
        EXPECT_EQ(fit.back(), kSentinel) << c.name << ": wrote past n";
        EXPECT_EQ(y, c.y) << c.name << ": series modified";

        Work work(c.y.size(), c.rows.size());
        std::vector<float> fit2(c.y.size());
        orthogonalFit(n, m, y, basis, fit2, work.spans());
        expectBits(fit2, c.fit, "f", c.name);
        expectBits(work.norm, c.norm, "norm", c.name);
        expectBits(work.a, c.a, "a", c.name);
    }
}

// The same line through UNIORTSMOOTH and LTREND: the caller's residual y - f differs
// from LTREND's in the last place of the first and last values only.
TEST(OrthogonalTrend, LineResidualDiffersFromLinearTrendInTheLastPlace) {
    const std::vector<float> y = {0, 1, 0, 1};
    std::vector<float> fit(4);
    UNIORTSMOOTH(4, 1, y, interleave(powerRows(counting(4), 1)), fit);
    std::vector<float> viaFit(4);
    for (std::size_t i = 0; i < 4; ++i) viaFit[i] = y[i] - fit[i];
    std::vector<float> viaLine = y;
    LTREND(viaLine, 4);

    EXPECT_EQ(viaLine, (std::vector<float>{-0.2f, 0.6f, -0.6f, 0.2f}));
    EXPECT_EQ(viaFit[0], std::nextafter(viaLine[0], 0.0f));
    EXPECT_EQ(viaFit[1], viaLine[1]);
    EXPECT_EQ(viaFit[2], viaLine[2]);
    EXPECT_EQ(viaFit[3], std::nextafter(viaLine[3], 0.0f));
}

TEST(OrthogonalTrend, RepeatedBasisRowMakesEveryFitValueNaN) {
    const std::vector<float> y = {2, -1, 7, 3};
    std::vector<float> fit(5, kSentinel);
    UNIORTSMOOTH(4, 1, y, interleave({{1, 1, 1, 1}, {1, 1, 1, 1}}), fit);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(std::isnan(fit[i])) << "f(" << i + 1 << ") = " << fit[i];
    EXPECT_EQ(fit[4], kSentinel);
}

// n < 1: no sample is read, every coefficient is 0/0 and no fit value is written.
// m < 0: nothing is computed or written. The arrays may then be empty.
TEST(OrthogonalTrend, DegenerateSizesWriteNoFit) {
    for (std::int32_t n : {0, -1, -100}) {
        for (std::int32_t m : {0, 2, 10}) {
            std::vector<float> fit = {kSentinel};
            UNIORTSMOOTH(n, m, {}, {}, fit);
            EXPECT_EQ(fit[0], kSentinel) << "n = " << n << ", m = " << m;

            Work work(0, static_cast<std::size_t>(m) + 1);
            orthogonalFit(n, m, {}, {}, {}, work.spans());
            for (float a : work.a) EXPECT_TRUE(std::isnan(a)) << "n = " << n << ", m = " << m;
        }
    }
    for (std::int32_t m : {-1, -2, -11}) {
        std::vector<float> fit = {kSentinel, kSentinel, kSentinel, kSentinel};
        UNIORTSMOOTH(4, m, std::vector<float>{1, 2, 3, 4}, {}, fit);
        EXPECT_EQ(fit, std::vector<float>(4, kSentinel)) << "m = " << m;
        UNIORTSMOOTH(-4, m, {}, {}, fit);
        EXPECT_EQ(fit, std::vector<float>(4, kSentinel)) << "m = " << m;
    }
}

// Upper bound on the 2-norm condition number of the basis with its rows scaled to unit
// length: with G the scaled Gram matrix, lambda_max <= max row sum of |G| (Gershgorin)
// and 1/lambda_min <= trace(G^-1) = ||L^-1||_F^2 for the Cholesky factor L.
double conditionBound(const Rows& rows) {
    const std::size_t p = rows.size();
    std::vector<double> G(p * p);
    for (std::size_t a = 0; a < p; ++a) {
        for (std::size_t b = 0; b < p; ++b) {
            double s = 0.0;
            for (std::size_t i = 0; i < rows[a].size(); ++i) s += double(rows[a][i]) * double(rows[b][i]);
            G[a * p + b] = s;
        }
    }
    std::vector<double> length(p);
    for (std::size_t a = 0; a < p; ++a) length[a] = std::sqrt(G[a * p + a]);
    for (std::size_t a = 0; a < p; ++a) {
        for (std::size_t b = 0; b < p; ++b) G[a * p + b] /= length[a] * length[b];
    }
    double lambdaMax = 0.0;
    for (std::size_t a = 0; a < p; ++a) {
        double rowSum = 0.0;
        for (std::size_t b = 0; b < p; ++b) rowSum += std::fabs(G[a * p + b]);
        lambdaMax = std::max(lambdaMax, rowSum);
    }
    std::vector<double> L(p * p, 0.0);
    for (std::size_t j = 0; j < p; ++j) {
        for (std::size_t i = j; i < p; ++i) {
            double s = G[i * p + j];
            for (std::size_t k = 0; k < j; ++k) s -= L[i * p + k] * L[j * p + k];
            L[i * p + j] = i == j ? std::sqrt(s) : s / L[j * p + j];
        }
    }
    double traceInverse = 0.0;
    for (std::size_t c = 0; c < p; ++c) {  // column c of L^-1 by forward substitution
        std::vector<double> x(p, 0.0);
        for (std::size_t i = c; i < p; ++i) {
            double s = i == c ? 1.0 : 0.0;
            for (std::size_t k = c; k < i; ++k) s -= L[i * p + k] * x[k];
            x[i] = s / L[i * p + i];
            traceInverse += x[i] * x[i];
        }
    }
    return std::sqrt(lambdaMax * traceInverse);
}

// The residual r = y - f of a least-squares fit is orthogonal to every basis row. Every
// sum is carried in double (error ~ n 2^-53, far below a float store), so the error comes
// from the float stores of w, q, c, a and f, each a relative perturbation of at most u;
// a basis row passes through m + 1 of them. A relative perturbation e of the basis turns
// the fitted subspace by at most kappa * e, and the cosine of r with any row is at most
// that angle: |<X_j, r>| <= (m+1) u kappa ||X_j|| ||y||. Measured on this basis for
// n = 64..16384, orders 2..10, the cosine stays below 0.34 u kappa.
TEST(OrthogonalTrend, ResidualIsOrthogonalToEveryBasisRow) {
    std::mt19937 gen(20240605);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (std::int32_t n : {64, 100, 257, 1024, 4096}) {
        const std::vector<float> t = centred(n);
        for (std::int32_t m = 2; m <= 10; ++m) {
            const Rows rows = powerRows(t, m);
            const std::vector<float> basis = interleave(rows);
            const double bound = (m + 1) * kUnitRoundoff * conditionBound(rows);
            for (int series = 0; series < 4; ++series) {
                // A random polynomial trend of order m with noise of a tenth of its size.
                std::vector<double> coefficient(static_cast<std::size_t>(m) + 1);
                for (double& c : coefficient) c = 10.0 * uniform(gen);
                std::vector<float> y(static_cast<std::size_t>(n));
                for (std::size_t i = 0; i < y.size(); ++i) {
                    double v = 0.0;
                    for (std::size_t k = coefficient.size(); k-- > 0;) v = v * t[i] + coefficient[k];
                    y[i] = static_cast<float>(v + uniform(gen));
                }
                std::vector<float> fit(y.size());
                UNIORTSMOOTH(n, m, y, basis, fit);

                double yy = 0.0;
                for (float v : y) yy += double(v) * double(v);
                for (std::size_t j = 0; j < rows.size(); ++j) {
                    double xr = 0.0, xx = 0.0;
                    for (std::size_t i = 0; i < y.size(); ++i) {
                        xr += double(rows[j][i]) * (double(y[i]) - double(fit[i]));
                        xx += double(rows[j][i]) * double(rows[j][i]);
                    }
                    EXPECT_LE(std::fabs(xr) / std::sqrt(xx * yy), bound)
                        << "n = " << n << ", m = " << m << ", series " << series << ", row " << j + 1;
                }
            }
        }
    }
}

// Order 1 on the rows 1 and t = 1..n fits the same line as LTREND. The caller's residual
// y - f carries the float stores of a(1), a(2) and f(i) and the float subtraction, each at
// most half an ulp of the series' largest magnitude: four ulps of it bound the difference.
TEST(OrthogonalTrend, OrderOneAgreesWithLinearTrend) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (std::int32_t n : {64, 100, 1024, 16384}) {
        const std::vector<float> basis = interleave(powerRows(counting(n), 1));
        for (int series = 0; series < 8; ++series) {
            const double level = 100.0 * uniform(gen);
            const double slope = 200.0 * uniform(gen) / n;
            std::vector<float> y(static_cast<std::size_t>(n));
            for (std::size_t i = 0; i < y.size(); ++i) {
                y[i] = static_cast<float>(level + slope * double(i + 1) + uniform(gen));
            }
            std::vector<float> fit(y.size());
            UNIORTSMOOTH(n, 1, y, basis, fit);
            std::vector<float> line = y;
            LTREND(line, n);

            float scale = 0.0f;
            for (float v : y) scale = std::max(scale, std::fabs(v));
            const float ulp = std::nextafter(scale, INFINITY) - scale;
            for (std::size_t i = 0; i < y.size(); ++i) {
                EXPECT_LE(std::fabs((y[i] - fit[i]) - line[i]), 4.0f * ulp)
                    << "n = " << n << ", series " << series << ", t = " << i + 1;
            }
        }
    }
}

}  // namespace
