// FORD against a plain recomputation of the 17 entropies, on random windows; the
// documented position sets; the intervals that settle its losers; degenerate windows and
// bands; calls outside the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/wavelet/random_data.h"
#include "wavelet/best_wavelet.h"
#include "wavelet/filter.h"
#include "wavelet/filter_tables.h"
#include "wavelet/haar.h"
#include "wavelet/pyramid.h"

namespace {

const std::int32_t kCandidates[] = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 108, 110, 112, 114, 116, 118, 120};

// Positions first .. first + count - 1 of the transformed window (1-based).
struct Positions {
    std::int32_t first;
    std::int32_t count;
    bool operator==(const Positions&) const = default;
};

// The leading share N/n of every level j in the band: m = n / 2^j coefficients from m+1,
// of which trunc(m N / n) enter.
std::vector<Positions> selectedBand(std::int32_t N, std::int32_t n, std::int32_t J, std::int32_t lowest,
                                    std::int32_t highest) {
    std::vector<Positions> band;
    for (std::int32_t j = 1; j <= J; ++j) {
        if (j < lowest || j > highest) continue;
        const std::int32_t m = n / (1 << j);
        const auto c = static_cast<std::int32_t>(double(m) * N / n);
        if (c > 0) band.push_back({m + 1, c});
    }
    return band;
}

// Shannon entropy of the energy fractions, with E, p and S held in float.
float entropy(const std::vector<float>& w, const std::vector<Positions>& band) {
    float E = 0.0f;
    for (const Positions& r : band)
        for (std::int32_t i = r.first; i < r.first + r.count; ++i) {
            const double v = w[static_cast<std::size_t>(i - 1)];
            E = static_cast<float>(E + v * v);
        }
    float S = 0.0f;
    if (!(E > 0.0f)) return S;
    for (const Positions& r : band)
        for (std::int32_t i = r.first; i < r.first + r.count; ++i) {
            const double v = w[static_cast<std::size_t>(i - 1)];
            const float p = static_cast<float>(v * v / E);
            if (p > 1e-35f) S = static_cast<float>(S - double(p) * std::log(double(p)));
        }
    return S;
}

std::vector<float> transformed(const std::vector<float>& x, std::int32_t code) {
    std::vector<float> w = x;
    const auto n = static_cast<std::int32_t>(w.size());
    if (code == 2) {
        HAAR(w, n, 1);
    } else {
        std::int32_t c = code;
        PWTSET(c);
        WT1(w, n, 1);
    }
    return w;
}

// The first candidate with the smallest entropy.
std::int32_t referenceChoice(const std::vector<float>& x, const std::vector<Positions>& band) {
    std::int32_t best = 0;
    float bestEntropy = std::numeric_limits<float>::infinity();
    for (const std::int32_t code : kCandidates) {
        const float S = entropy(transformed(x, code), band);
        if (S < bestEntropy) {
            bestEntropy = S;
            best = code;
        }
    }
    return best;
}

std::int32_t log2Of(std::int32_t n) {
    std::int32_t J = 0;
    while ((1 << J) < n) ++J;
    return J;
}

// The window as the estimator builds it: N samples, zeros up to n.
std::vector<float> window(std::mt19937& rng, std::int32_t N, std::int32_t n) {
    std::vector<float> x = wavelet_test::randomValues(rng, static_cast<std::size_t>(n));
    std::fill(x.begin() + N, x.end(), 0.0f);
    return x;
}

std::int32_t ford(const std::vector<float>& x, std::int32_t N, std::int32_t J, std::int32_t lowest,
                  std::int32_t highest) {
    std::int32_t code = -1;
    FORD(x, N, static_cast<std::int32_t>(x.size()), J, lowest, highest, code);
    return code;
}

// The documented position sets, and FORD choosing exactly as the plain recomputation over
// them on random windows. The same windows tell the documented sets apart from near
// misses (c rounded instead of truncated, a level more or less, whole levels), so a FORD
// that read other positions would not agree on all of them.
TEST(Ford, AgreesWithThePlainRecomputationOnTheDocumentedPositions) {
    struct Case {
        std::int32_t N, n, J, highest;
        std::vector<Positions> band;
    };
    const Case cases[] = {
        {64, 64, 6, 3, {{33, 32}, {17, 16}, {9, 8}}},
        {100, 128, 7, 3, {{65, 50}, {33, 25}, {17, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("N = " + std::to_string(c.N));
        ASSERT_EQ(selectedBand(c.N, c.n, c.J, 1, c.highest), c.band);

        std::vector<std::vector<Positions>> nearMisses = {
            selectedBand(c.N, c.n, c.J, 1, c.highest + 1),
            selectedBand(c.N, c.n, c.J, 1, c.highest - 1),
        };
        std::vector<Positions> whole = c.band, rounded = c.band;
        for (Positions& r : whole) r.count = r.first - 1;
        for (Positions& r : rounded) r.count = static_cast<std::int32_t>(std::lround(double(r.first - 1) * c.N / c.n));
        for (const auto& miss : {whole, rounded})
            if (miss != c.band) nearMisses.push_back(miss);
        std::vector<bool> toldApart(nearMisses.size(), false);

        std::mt19937 rng(static_cast<std::uint32_t>(c.N));
        std::set<std::int32_t> winners;
        for (int draw = 0; draw < 200; ++draw) {
            const std::vector<float> x = window(rng, c.N, c.n);
            const std::int32_t chosen = ford(x, c.N, c.J, 1, c.highest);
            ASSERT_EQ(chosen, referenceChoice(x, c.band)) << "draw " << draw;
            winners.insert(chosen);
            for (std::size_t k = 0; k < nearMisses.size(); ++k)
                if (referenceChoice(x, nearMisses[k]) != chosen) toldApart[k] = true;
        }
        EXPECT_GE(winners.size(), 3u);
        for (std::size_t k = 0; k < nearMisses.size(); ++k) EXPECT_TRUE(toldApart[k]) << "near miss " << k;
    }
}

// Random window lengths and bands as the estimator forms them (n the next power of two,
// at least 64; the band up to the highest level with 8 coefficients over samples), and
// smooth windows as well as rough ones.
TEST(Ford, AgreesWithThePlainRecomputationOnRandomWindows) {
    std::mt19937 rng(2024);
    std::set<std::int32_t> winners;
    for (int draw = 0; draw < 150; ++draw) {
        const auto N = static_cast<std::int32_t>(16 + rng() % 1000);
        std::int32_t n = 64;
        while (n < N) n *= 2;
        const std::int32_t J = log2Of(n);
        std::int32_t highest = 0;
        while (N / (1 << (highest + 1)) >= 8) ++highest;
        std::vector<float> x = window(rng, N, n);
        if (draw % 2) {  // a random walk: smooth, favours longer filters
            for (std::int32_t i = 1; i < N; ++i) x[static_cast<std::size_t>(i)] += x[static_cast<std::size_t>(i - 1)];
        }
        const std::int32_t chosen = ford(x, N, J, 1, highest);
        ASSERT_EQ(chosen, referenceChoice(x, selectedBand(N, n, J, 1, highest))) << "N = " << N;
        winners.insert(chosen);
    }
    EXPECT_GE(winners.size(), 5u);
}

// The intervals FORD settles losers with hold every candidate's entropy (candidateEntropies,
// which the reference tests hold to the literal search), on windows of every shape and on
// scales across the range the bound is stated for; outside it there is no interval. FORD's
// choice is the first smallest entropy on all of them, and on ordinary windows the intervals
// are narrow enough to leave one contender mostly (else the bound would settle nothing).
TEST(Ford, IntervalsHoldEveryEntropyAndTheChoiceFollowsTheEntropies) {
    std::mt19937 rng(34);
    enum Shape { noise, walk, spike, sparse };
    int settled = 0;
    int ordinary = 0;
    for (int draw = 0; draw < 240; ++draw) {
        const std::int32_t lengths[] = {64, 200, 256, 1000, 1024, 4096};
        const std::int32_t N = lengths[draw % 6];
        std::int32_t n = 64;
        while (n < N) n *= 2;
        const std::int32_t J = log2Of(n);
        std::int32_t highest = 0;
        while (N / (1 << (highest + 1)) >= 8) ++highest;
        const auto shape = static_cast<Shape>((draw / 6) % 4);
        const int scaleExponents[] = {0, -20, 20, 24, -1, -55, 60};
        const int exponent = scaleExponents[(draw / 24) % 7];
        std::vector<float> x = window(rng, N, n);
        for (std::int32_t i = 0; i < N; ++i) {
            float& v = x[static_cast<std::size_t>(i)];
            if (shape == walk && i > 0) v += x[static_cast<std::size_t>(i - 1)];
            if (shape == spike) v = i == N / 3 ? 1.0f : std::ldexp(v, -30);
            if (shape == sparse && rng() % 10 != 0) v = 0.0f;
        }
        for (float& v : x) v = std::ldexp(v, exponent);
        SCOPED_TRACE("N = " + std::to_string(N) + ", shape " + std::to_string(shape) + ", scale 2^" +
                     std::to_string(exponent));

        const auto entropies = candidateEntropies(x, N, n, J, 1, highest);
        const auto intervals = wavelet::candidateEntropyIntervals(x, N, n, J, 1, highest);
        const bool inRange = exponent > -40 && exponent < 40;
        std::int32_t firstSmallest = 0;
        for (std::size_t c = 0; c < intervals.size(); ++c) {
            if (entropies[c] < entropies[static_cast<std::size_t>(firstSmallest)]) firstSmallest = static_cast<std::int32_t>(c);
            ASSERT_EQ(intervals[c].has_value(), inRange) << "candidate " << c;
            if (!intervals[c]) continue;
            EXPECT_LE(intervals[c]->low, entropies[c]) << "candidate " << c;
            EXPECT_GE(intervals[c]->high, entropies[c]) << "candidate " << c;
        }
        EXPECT_EQ(ford(x, N, J, 1, highest), kCandidates[firstSmallest]);
        if (inRange && (shape == noise || shape == walk)) {
            ++ordinary;
            int contenders = 0;
            double lowestHigh = intervals[0]->high;
            for (const auto& i : intervals) lowestHigh = std::min(lowestHigh, i->high);
            for (const auto& i : intervals) contenders += i->low <= lowestHigh ? 1 : 0;
            settled += contenders == 1 ? 1 : 0;
        }
    }
    EXPECT_GE(settled * 10, ordinary * 8) << settled << " of " << ordinary << " ordinary windows settled";
}

// Degenerate windows and bands: every entropy is 0, so the first candidate, Haar, wins;
// the result is written although it started as something else.
TEST(Ford, EqualEntropiesGoToTheEarliestCandidate) {
    std::mt19937 rng(1);
    const std::vector<float> noise = window(rng, 64, 64);
    std::vector<float> withNaN = noise;
    withNaN[40] = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> spike(64, 0.0f);  // one nonzero Haar detail in the band: p = 1, S = 0
    spike[62] = 1.0f;
    spike[63] = -1.0f;
    struct Case {
        const char* what;
        const std::vector<float>& x;
        std::int32_t J, lowest, highest;
    };
    const std::vector<float> zeros(64, 0.0f);
    const Case cases[] = {
        {"zeros", zeros, 6, 1, 3},
        {"band lowest above highest", noise, 6, 3, 2},
        {"J below 1", noise, 0, 1, 3},
        {"energy not a number", withNaN, 6, 1, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ford(c.x, 64, c.J, c.lowest, c.highest), 2) << c.what;
    }
    EXPECT_EQ(entropy(transformed(spike, 2), selectedBand(64, 64, 6, 1, 3)), 0.0f);
    EXPECT_GT(entropy(transformed(spike, 4), selectedBand(64, 64, 6, 1, 3)), 0.0f);
    EXPECT_EQ(ford(spike, 64, 6, 1, 3), 2);
}

TEST(Ford, LeavesTheWindowAndLoadsTheLastCandidate) {
    std::mt19937 rng(8);
    const std::vector<float> x = window(rng, 200, 256);
    std::vector<float> copy = x;
    std::int32_t code = 4;
    PWTSET(code);
    std::int32_t chosen = 0;
    FORD(copy, 200, 256, 8, 1, 4, chosen);
    EXPECT_EQ(copy, x);
    EXPECT_EQ(waveletFilter.tapCount, 20);
    EXPECT_EQ(waveletFilter.lowPassOffset, -10);
    EXPECT_EQ(waveletFilter.highPassOffset, -10);
    const std::span<const float> last = filterTable(120);
    EXPECT_TRUE(std::equal(last.begin(), last.end(), waveletFilter.lowPass.begin()));
}

// Outside the calling rules: N > n uses every coefficient of each level, exactly as
// N = n, without reading past the window; J and the band above 30 act as the levels the
// array has.
TEST(Ford, CallsOutsideTheRulesAreLimited) {
    std::mt19937 rng(12);
    for (int draw = 0; draw < 20; ++draw) {
        const std::vector<float> x = window(rng, 64, 64);
        std::int32_t atN = -1, beyond = -1, farBeyond = -1;
        FORD(x, 64, 64, 6, 1, 4, atN);
        FORD(x, 200, 64, 6, 1, 4, beyond);
        FORD(x, std::numeric_limits<std::int32_t>::max(), 64, 6, 1, 4, farBeyond);
        EXPECT_EQ(beyond, atN);
        EXPECT_EQ(farBeyond, atN);

        std::int32_t levels = -1, manyLevels = -1;
        FORD(x, 64, 64, 6, 1, 6, levels);
        FORD(x, 64, 64, 40, -5, std::numeric_limits<std::int32_t>::max(), manyLevels);
        EXPECT_EQ(manyLevels, levels);
    }
}

}  // namespace
