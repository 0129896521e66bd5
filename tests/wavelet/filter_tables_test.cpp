// The 16 filter tables: the extremal-phase ones against an independent recomputation in
// binary128 with proven error bounds, every table against the properties of an
// orthonormal scaling filter with L/2 vanishing moments, and the documented values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tests/wavelet/float_bits.h"
#include "wavelet/filter_tables.h"
#include "wavelet/generator/extremal_phase.h"

namespace {

using wavegen::Quad;
using wavelet_test::bits;

const std::vector<std::int32_t> kAllCodes = {4, 6, 8, 10, 12, 14, 16, 18, 20, 108, 110, 112, 114, 116, 118, 120};

std::int32_t tapsOf(std::int32_t code) { return code > 100 ? code - 100 : code; }

// Each stored extremal-phase value is the float nearest to the exact coefficient: the
// recomputed value, widened by its proven error bound, lies strictly between the two
// midpoints around the stored float. The bound must also be far inside that interval.
TEST(ExtremalPhaseTables, EveryValueIsTheFloatNearestToTheExactCoefficient) {
    for (std::int32_t L = 4; L <= 20; L += 2) {
        SCOPED_TRACE("L = " + std::to_string(L));
        const wavegen::Filter exact = wavegen::extremalPhaseFilter(L / 2);
        const std::span<const float> table = filterTable(L);
        ASSERT_EQ(table.size(), static_cast<std::size_t>(L));
        ASSERT_EQ(exact.h.size(), table.size());
        for (std::size_t k = 0; k < table.size(); ++k) {
            const wavegen::RoundingInterval r = wavegen::roundingInterval(exact.h[k]);
            const Quad b = exact.bound[k];
            EXPECT_TRUE(exact.h[k] - b > r.low && exact.h[k] + b < r.high) << "h(" << k + 1 << ") near a midpoint";
            const Quad margin = std::min(exact.h[k] - r.low, r.high - exact.h[k]);
            EXPECT_GT(static_cast<long double>(margin / b), 1e9L) << "h(" << k + 1 << "): bound not far below margin";
            EXPECT_EQ(bits(table[k]), bits(r.nearest)) << "h(" << k + 1 << ")";
        }
    }
}

// The recomputation is itself checked against the defining properties of the filter,
// within the error its own bounds allow: orthonormal to its even shifts
// (sum h(k) h(k+2m) = 1 for m = 0, else 0), sum sqrt(2), and N vanishing moments.
TEST(ExtremalPhaseTables, RecomputationIsAnOrthonormalFilterWithItsMoments) {
    const Quad u = wavegen::unitRoundoff();
    for (int N = 2; N <= 10; ++N) {
        SCOPED_TRACE("L = " + std::to_string(2 * N));
        const wavegen::Filter f = wavegen::extremalPhaseFilter(N);
        const std::size_t L = f.h.size();
        for (std::size_t m = 0; 2 * m < L; ++m) {
            Quad dot = 0;
            Quad allowed = 0;
            for (std::size_t k = 0; k + 2 * m < L; ++k) {
                const Quad a = f.h[k], b = f.h[k + 2 * m], ea = f.bound[k], eb = f.bound[k + 2 * m];
                dot += a * b;
                allowed += wavegen::absQ(a) * eb + wavegen::absQ(b) * ea + ea * eb + 4 * L * u * wavegen::absQ(a * b);
            }
            const Quad residual = wavegen::absQ(dot - (m == 0 ? 1 : 0));
            EXPECT_LE(static_cast<long double>(residual), static_cast<long double>(allowed)) << "shift " << 2 * m;
        }
        Quad sum = 0, allowedSum = 0;
        for (std::size_t k = 0; k < L; ++k) {
            sum += f.h[k];
            allowedSum += f.bound[k] + 4 * L * u * wavegen::absQ(f.h[k]);
        }
        EXPECT_LE(static_cast<long double>(wavegen::absQ(sum - wavegen::sqrtQ(2))),
                  static_cast<long double>(allowedSum + 4 * u));
        for (int p = 0; p < N; ++p) {
            Quad moment = 0, allowed = 0;
            for (std::size_t k = 0; k < L; ++k) {
                Quad kp = 1;
                for (int i = 0; i < p; ++i) kp *= static_cast<Quad>(k + 1);
                moment += ((k + 1) % 2 ? -1 : 1) * kp * f.h[k];
                allowed += kp * (f.bound[k] + 4 * L * u * wavegen::absQ(f.h[k]));
            }
            EXPECT_LE(static_cast<long double>(wavegen::absQ(moment)), static_cast<long double>(allowed))
                << "p = " << p;
        }
    }
}

// Both families, as stored. A float nearest to h(k) is within 2^-24 |h(k)|, so the
// moments sum (-1)^k k^p h(k), p < N, which vanish exactly, stay within 2^-24 sum k^p |h(k)|
// (plus the double evaluation, L 2^-53 of the same). Sum and sum of squares within 1e-7.
TEST(FilterTables, EveryTableSumsToRootTwoHasUnitEnergyAndItsVanishingMoments) {
    for (const std::int32_t code : kAllCodes) {
        SCOPED_TRACE("code " + std::to_string(code));
        const std::span<const float> h = filterTable(code);
        const std::int32_t L = tapsOf(code);
        ASSERT_EQ(h.size(), static_cast<std::size_t>(L));
        double sum = 0.0, squares = 0.0;
        for (const float v : h) {
            sum += v;
            squares += static_cast<double>(v) * v;
        }
        EXPECT_NEAR(sum, std::sqrt(2.0), 1e-7);
        EXPECT_NEAR(squares, 1.0, 1e-7);
        for (int p = 0; p < L / 2; ++p) {
            double moment = 0.0, scale = 0.0;
            for (std::int32_t k = 1; k <= L; ++k) {
                const double kp = std::pow(static_cast<double>(k), p);
                moment += (k % 2 ? -1.0 : 1.0) * kp * h[static_cast<std::size_t>(k - 1)];
                scale += kp * std::fabs(h[static_cast<std::size_t>(k - 1)]);
            }
            EXPECT_LE(std::fabs(moment), (std::ldexp(1.0, -24) + L * std::ldexp(1.0, -53)) * scale) << "p = " << p;
        }
    }
}

// Telling values of every table, bit for bit, and where its largest coefficient sits.
TEST(FilterTables, DocumentedValuesAndPeakPositions) {
    struct Case {
        std::int32_t code;
        std::string_view first, second, last;
        std::size_t peak;  // 1-based position of the largest coefficient
    };
    const Case cases[] = {
        {4, "0.4829629", "0.8365163", "-0.12940952", 2},
        {6, "0.33267054", "0.8068915", "0.035226293", 2},
        {8, "0.23037781", "0.71484655", "-0.010597402", 2},
        {10, "0.1601024", "0.60382926", "0.0033357253", 3},
        {12, "0.11154074", "0.4946239", "-0.0010773011", 3},
        {14, "0.077852055", "0.39653933", "0.0003537138", 3},
        {16, "0.05441584", "0.3128716", "-0.00011747678", 3},
        {18, "0.038077947", "0.24383467", "3.934732e-05", 4},
        {20, "0.026670057", "0.1881768", "-1.3264203e-05", 4},
        {108, "0.0322231", "-0.012603967", "-0.075765714", 5},
        {110, "0.019538883", "-0.021101834", "0.027333068", 6},
        {112, "-0.0078007085", "0.0017677118", "0.015404109", 7},
        {114, "0.010268177", "0.0040102447", "0.0026818146", 6},
        {116, "0.0018899504", "-0.00030292053", "-0.003382416", 9},
        {118, "0.00106949", "-0.0004731545", "0.0014009156", 10},
        {120, "-0.00045932943", "5.7036083e-05", "0.0007701598", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        const std::span<const float> h = filterTable(c.code);
        ASSERT_EQ(h.size(), static_cast<std::size_t>(tapsOf(c.code)));
        wavelet_test::expectBits(std::vector<float>{h.front(), h[1], h.back()}, {c.first, c.second, c.last});
        EXPECT_EQ(static_cast<std::size_t>(std::max_element(h.begin(), h.end()) - h.begin()) + 1, c.peak);
    }
    wavelet_test::expectBits(filterTable(4), {"0.4829629", "0.8365163", "0.22414386", "-0.12940952"});
}

TEST(FilterTables, CodesWithoutATable) {
    for (const std::int32_t code : {-4, 0, 2, 3, 5, 7, 22, 100, 106, 107, 122, 204}) {
        EXPECT_TRUE(filterTable(code).empty()) << code;
    }
}

}  // namespace
