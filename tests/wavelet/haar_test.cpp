// HAAR: the documented results bit for bit, lengths that are not powers of two, refused
// lengths and directions, the layout shared with the pyramid transform, and round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "tests/wavelet/float_bits.h"
#include "tests/wavelet/random_data.h"
#include "wavelet/filter.h"
#include "wavelet/haar.h"

namespace {

using wavelet_test::bits;
using wavelet_test::expectBits;

TEST(Haar, DocumentedResults) {
    struct Case {
        std::string_view what;
        std::vector<float> input;
        std::vector<std::int32_t> directions;  // HAAR calls in order, on the whole array
        std::vector<std::string_view> expected;
    };
    const Case cases[] = {
        {"n = 2", {1, 2}, {1}, {"2.1213205", "0.70710677"}},
        {"n = 4", {1, 2, 3, 4}, {1}, {"5.0000005", "2.0", "0.70710677", "0.70710677"}},
        {"n = 4 and back", {1, 2, 3, 4}, {1, -1}, {"1.0000002", "2.0000002", "3.0000005", "4.0000005"}},
        {"direction 0", {1, 2, 3, 4}, {0}, {"1", "2", "3", "4"}},
        {"direction 2", {1, 2, 3, 4}, {2}, {"1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> a = c.input;
        for (const std::int32_t direction : c.directions) HAAR(a, static_cast<std::int32_t>(a.size()), direction);
        expectBits(a, c.expected);
    }
}

// The first level of (1, 2, 3, 4) is what a transform of length 2 does on each pair.
TEST(Haar, FirstLevelOfLengthFour) {
    std::vector<float> left = {1, 2}, right = {3, 4};
    HAAR(left, 2, 1);
    HAAR(right, 2, 1);
    expectBits(std::vector<float>{left[0], right[0], left[1], right[1]},
               {"2.1213205", "4.9497476", "0.70710677", "0.70710677"});
}

// A constant c on n = 2^L values: c n / R^L at position 1 and exact zeros elsewhere.
TEST(Haar, ConstantLeavesOnlyTheSmoothCoefficient) {
    const double R = std::bit_cast<float>(0x3FB504F3u);
    for (const std::int32_t n : {2, 8, 64, 1024}) {
        std::vector<float> a(static_cast<std::size_t>(n), 0.75f);
        HAAR(a, n, 1);
        float expected = 0.75f;  // the smooth value, level by level as the transform rounds it
        for (std::int32_t t = n; t > 1; t /= 2) expected = static_cast<float>((double(expected) + expected) / R);
        EXPECT_EQ(bits(a[0]), bits(expected)) << n;
        EXPECT_NEAR(a[0], 0.75 * std::sqrt(double(n)), 1e-5 * n);
        for (std::size_t i = 1; i < a.size(); ++i) EXPECT_EQ(bits(a[i]), 0u) << "n = " << n << ", position " << i + 1;
    }
}

// A length whose halving reaches 2 runs every level j on the leading 2 m(j) values,
// m(j) = n / 2^j: n = 5 transforms a(1..4) as n = 4 does and keeps a(5); an odd n keeps
// its last value. Nothing beyond a(n) is touched, and the inverse undoes the forward.
TEST(Haar, LengthThatHalvesToTwoWorksOnTheLeadingPairs) {
    std::mt19937 rng(3);
    for (const std::int32_t n : {5, 10, 11, 20, 21, 22, 23, 44}) {
        SCOPED_TRACE("n = " + std::to_string(n));
        const std::vector<float> x = wavelet_test::randomValues(rng, static_cast<std::size_t>(n) + 4);
        std::vector<float> a = x;
        HAAR(a, n, 1);
        const std::int32_t paired = 2 * (n / 2);
        EXPECT_TRUE(std::equal(a.begin() + paired, a.end(), x.begin() + paired));
        EXPECT_FALSE(std::equal(a.begin(), a.begin() + paired, x.begin()));
        HAAR(a, n, -1);
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], x[i], 1e-6) << "position " << i + 1;
    }
    const std::vector<float> five = {0.5f, -0.25f, 1.0f, 0.75f, 3.0f};
    std::vector<float> a = five, four(five.begin(), five.begin() + 4);
    HAAR(a, 5, 1);
    HAAR(four, 4, 1);
    EXPECT_TRUE(std::equal(four.begin(), four.end(), a.begin()));
    EXPECT_EQ(a[4], 3.0f);
}

// Lengths whose halving never reaches 2 are refused at once: the array is unchanged.
TEST(Haar, LengthThatNeverHalvesToTwoIsRefused) {
    const std::vector<float> original = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    for (const std::int32_t n : {-64, -2, -1, 0, 1, 3, 6, 7, 12, 13, 14, 100}) {
        for (const std::int32_t direction : {1, -1}) {
            std::vector<float> a = original;
            HAAR(a, n, direction);
            EXPECT_EQ(a, original) << "n = " << n << ", direction " << direction;
        }
    }
}

// Every detail of level j depends on inputs (k-1) 2^j + 1 .. k 2^j only: a change at one
// input moves exactly one detail per level, at m(j) + ceil(i / 2^j), and the smooth value.
TEST(Haar, DetailLayout) {
    constexpr std::int32_t n = 64;
    std::mt19937 rng(5);
    const std::vector<float> x = wavelet_test::randomValues(rng, n);
    std::vector<float> base = x;
    HAAR(base, n, 1);
    for (const std::int32_t i : {1, 2, 17, 40, 64}) {
        std::vector<float> a = x;
        a[static_cast<std::size_t>(i - 1)] += 0.5f;
        HAAR(a, n, 1);
        std::vector<std::int32_t> moved;
        for (std::int32_t pos = 1; pos <= n; ++pos)
            if (a[static_cast<std::size_t>(pos - 1)] != base[static_cast<std::size_t>(pos - 1)]) moved.push_back(pos);
        std::vector<std::int32_t> expected = {1};
        for (std::int32_t j = 6; j >= 1; --j) expected.push_back((n >> j) + (i - 1) / (1 << j) + 1);
        EXPECT_EQ(moved, expected) << "input " << i;
    }
}

TEST(Haar, RoundTripAndFilterUntouched) {
    std::int32_t code = 112;
    PWTSET(code);
    const WaveletFilter before = waveletFilter;
    std::mt19937 rng(9);
    for (int draw = 0; draw < 50; ++draw) {
        const std::vector<float> x = wavelet_test::randomValues(rng, 256);
        std::vector<float> a = x;
        HAAR(a, 256, 1);
        HAAR(a, 256, -1);
        for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(a[i], x[i], 1e-6);
    }
    EXPECT_EQ(waveletFilter.lowPass, before.lowPass);
    EXPECT_EQ(waveletFilter.tapCount, before.tapCount);
}

}  // namespace
