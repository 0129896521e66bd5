// Run-wide set-up values, window counts and the per-window arithmetic of the estimator.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "estimator/estimator.h"
#include "estimator/window_estimate.h"
#include "numeric/float_constants.h"

namespace {

// Time marks start at 0 with step 1, so a window's time mark is simply its last sample index.
RunParameters params(std::int32_t window, std::int32_t shift = 1, std::int32_t order = 1) {
    RunParameters p;
    p.windowLength = window;
    p.windowShift = shift;
    p.Tini = 0.0f;
    p.Tstep = 1.0f;
    p.trendOrder = order;
    return p;
}

TEST(EstimatorSetUp, PaddedLengthAndLevelsFollowTheWindowLength) {
    struct Case {
        std::int32_t window, paddedLength, paddedExponent, levelCount;
        float mean, spread;
    };
    // The expected values follow levelCount = floor(log2 window) - 3 (1000 gives 9 - 3 = 6), mean
    // = (levelCount + 1) / 2, and spread = sum of (level - mean)^2: for 4 levels 2.25 + 0.25 +
    // 0.25 + 2.25 = 5.
    const Case cases[] = {
        {64, 64, 6, 3, 2.0f, 2.0f},      {65, 128, 7, 3, 2.0f, 2.0f},    {100, 128, 7, 3, 2.0f, 2.0f},
        {127, 128, 7, 3, 2.0f, 2.0f},    {128, 128, 7, 4, 2.5f, 5.0f},   {255, 256, 8, 4, 2.5f, 5.0f},
        {256, 256, 8, 5, 3.0f, 10.0f},   {1000, 1024, 10, 6, 3.5f, 17.5f}, {4096, 4096, 12, 9, 5.0f, 60.0f},
    };
    for (const Case& c : cases) {
        Estimator e;
        setUpEstimator(params(c.window), e);
        EXPECT_EQ(e.paddedLength, c.paddedLength) << c.window;
        EXPECT_EQ(e.paddedExponent, c.paddedExponent) << c.window;
        EXPECT_EQ(e.levelCount, c.levelCount) << c.window;
        EXPECT_EQ(e.abscissaMean, c.mean) << c.window;
        EXPECT_EQ(e.abscissaSpread, c.spread) << c.window;
        EXPECT_EQ(e.analysisBuffer.size(), static_cast<std::size_t>(c.paddedLength));
        EXPECT_EQ(e.windowBuffer.size(), static_cast<std::size_t>(c.window));
        EXPECT_EQ(e.polynomialBasis.size(), 0u) << "order 1 needs no basis";
    }
}

TEST(EstimatorSetUp, PolynomialBasisRoundsTheAbscissaBeforeRaisingIt) {
    Estimator e;
    setUpEstimator(params(64, 1, 3), e);
    // Order 3 gives order + 1 = 4 powers per sample, stored sample by sample: entry (i - 1) * 4 +
    // k - 1.
    ASSERT_EQ(e.polynomialBasis.size(), 4u * 64u);
    ASSERT_EQ(e.trendBuffer.size(), 64u);
    for (int i = 1; i <= 64; ++i) {
        // t is formed in double and rounded to float, and that float is raised in double; the bit
        // comparison catches any other rounding order.
        const float t = static_cast<float>((i - 32.5) / 63.0);
        for (int k = 1; k <= 4; ++k) {
            const float expected = static_cast<float>(std::pow(static_cast<double>(t), k - 1));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(e.polynomialBasis[static_cast<std::size_t>((i - 1) * 4 + k - 1)]),
                      std::bit_cast<std::uint32_t>(expected))
                << "row " << k << " column " << i;
        }
    }
    EXPECT_EQ(e.polynomialBasis[0], 1.0f);
    EXPECT_EQ(e.polynomialBasis[1], -0.5f) << "t runs from -0.5";
    EXPECT_EQ(e.polynomialBasis[63 * 4 + 1], 0.5f) << "to +0.5";
}

TEST(WindowCount, LeftOverSamplesThatDoNotFillAShiftAreDropped) {
    struct Case {
        std::int32_t samples, window, shift, windows;
    };
    // The expected counts match (samples - window) / shift rounded down, plus one: 1000, 100, 50
    // gives 900 / 50 + 1 = 19; 10, 64, 64 gives -54 / 64 rounded down to -1, plus one = 0; with no
    // samples the count goes negative, -63.
    const Case cases[] = {
        {1000, 100, 50, 19}, {1000, 100, 30, 31}, {1000, 100, 40, 23}, {100, 100, 1, 1},
        {99, 100, 1, 0},     {0, 64, 1, -63},     {1000, 100, 100, 10}, {64, 64, 64, 1},
        {10, 64, 64, 0},     {2147483647, 64, 1, 2147483584},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowCount(params(c.window, c.shift), c.samples), c.windows)
            << c.samples << " samples, window " << c.window << ", shift " << c.shift;
    }
}

TEST(WindowEstimate, OnlyTheCoefficientsOverTheSamplesEnter) {
    // The count is the window length shifted right by the level, rounded down: 100 at level 3 is
    // 12.5, so 12.
    EXPECT_EQ(coefficientsOverSamples(64, 64, 1), 32);
    EXPECT_EQ(coefficientsOverSamples(64, 64, 3), 8);
    EXPECT_EQ(coefficientsOverSamples(100, 128, 1), 50);
    EXPECT_EQ(coefficientsOverSamples(100, 128, 2), 25);
    EXPECT_EQ(coefficientsOverSamples(100, 128, 3), 12);

    // Window 100 in 128: level 1 is 65..128 but only 65..114 count.
    std::vector<float> a(128, 0.0f);
    for (int i = 65; i <= 114; ++i) a[static_cast<std::size_t>(i - 1)] = 2.0f;  // mean square 4 -> log2 = 2
    // The 1000s sit in level 1's padding past sample 114; counting them would raise its mean
    // square far above 4.
    for (int i = 115; i <= 128; ++i) a[static_cast<std::size_t>(i - 1)] = 1000.0f;
    for (int i = 33; i <= 57; ++i) a[static_cast<std::size_t>(i - 1)] = 4.0f;  // 16 -> 4
    for (int i = 17; i <= 28; ++i) a[static_cast<std::size_t>(i - 1)] = 8.0f;  // 64 -> 6
    std::vector<float> lle(3);
    computeLevelLogEnergies(a, 100, 128, lle);
    // ln(4)/ln2f is not exactly 2: the divisor is the float nearest to ln 2.
    const double ln2f = static_cast<double>(numeric::kLn2);
    EXPECT_EQ(lle[0], static_cast<float>(std::log(4.0) / ln2f));
    EXPECT_EQ(lle[1], static_cast<float>(std::log(16.0) / ln2f));
    EXPECT_EQ(lle[2], static_cast<float>(std::log(64.0) / ln2f));
    EXPECT_NEAR(lle[0], 2.0f, 1e-6f);
}

TEST(WindowEstimate, SlopeOverThreeLevels) {
    const float abscissa[] = {1.0f, 2.0f, 3.0f};
    struct Case {
        float lle[3];
        float spectral, hurst;
    };
    const Case cases[] = {
        {{1, 2, 3}, 1.0f, 0.0f},
        {{3, 3, 3}, 0.0f, -0.5f},
        {{0, 2, 4}, 2.0f, 0.5f},
        {{2, 1, 0}, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        // With levels 1, 2, 3, mean 2 and spread 2, the slope is the sum of (level - 2) * lle over
        // 2, so {1, 2, 3} gives (-1 + 3) / 2 = 1; the Hurst exponent is (s - 1) / 2.
        const float s = spectralExponent(c.lle, abscissa, 2.0f, 2.0f);
        EXPECT_EQ(s, c.spectral);
        EXPECT_EQ(hurstExponent(s), c.hurst);
    }
}

TEST(WindowEstimate, LevelOfZerosGivesANonFiniteSlope) {
    std::vector<float> a(64, 0.0f);
    // Level 1 (33..64) has mean square 1 and log 0; level 2 (17..32) is all zeros, so its log is
    // minus infinity, and so is the slope.
    for (int i = 33; i <= 64; ++i) a[static_cast<std::size_t>(i - 1)] = 1.0f;
    std::vector<float> lle(3);
    computeLevelLogEnergies(a, 64, 64, lle);
    EXPECT_EQ(lle[0], 0.0f);
    EXPECT_TRUE(std::isinf(lle[1]) && lle[1] < 0);
    const float abscissa[] = {1.0f, 2.0f, 3.0f};
    EXPECT_FALSE(std::isfinite(spectralExponent(lle, abscissa, 2.0f, 2.0f)));
}

TEST(WindowEstimate, TimeMarkIsTheLastSampleOfTheWindow) {
    // The mark is Tini + (start + window - 1) * Tstep: 256 samples from -6000 end at -6000 + 255 =
    // -5745.
    EXPECT_EQ(timeMark(100, 0, 0.0f, 1.0f), 99.0f);
    EXPECT_EQ(timeMark(100, 900, 0.0f, 1.0f), 999.0f);
    EXPECT_EQ(timeMark(256, 0, -6000.0f, 1.0f), -5745.0f);
    EXPECT_EQ(timeMark(64, 10, 1.5f, 0.25f), static_cast<float>(73.0 * 0.25 + 1.5));
    // 0.1 is not exact in float: the product is formed in double from the float step.
    EXPECT_EQ(timeMark(100, 0, 0.0f, 0.1f), static_cast<float>(99.0 * static_cast<double>(0.1f)));
    EXPECT_TRUE(std::isnan(timeMark(64, 0, 0.0f, std::nanf(""))));
}

TEST(WindowEstimate, VanishingMomentsOfEveryCode) {
    // The even codes 4..20 have code / 2 moments, and the codes 108..120 have (code - 100) / 2.
    for (int code = 4; code <= 20; code += 2) EXPECT_EQ(vanishingMoments(code), code / 2);
    for (int code = 108; code <= 120; code += 2) EXPECT_EQ(vanishingMoments(code), (code - 100) / 2);
    EXPECT_EQ(vanishingMoments(112), 6);
}

}  // namespace
