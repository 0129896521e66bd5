// Residuals of the least-squares line, bit for bit, and the degenerate lengths.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "trend/linear_trend.h"

namespace {

constexpr float kSentinel = -12345.0f;

struct Case {
    const char* name;
    std::vector<float> y;
    std::vector<float> expected;  // every residual, compared by bits
};

TEST(LinearTrend, ResidualsMatchToTheBit) {
    std::vector<float> ramp(16);
    for (std::size_t t = 1; t <= 15; ++t) ramp[t - 1] = static_cast<float>(t);
    ramp[15] = 16.5f;
    // A = -0.0625, B = 16.176470588235293: residual t is float((t + 0.0625) - t*B/16) for t < 16.
    std::vector<float> rampResiduals(16);
    for (std::size_t t = 1; t <= 15; ++t) {
        const auto u = static_cast<double>(t);
        rampResiduals[t - 1] = static_cast<float>((u + 0.0625) - (u * 16.176470588235293) / 16.0);
    }
    rampResiduals[15] = 0.38602942f;
    ASSERT_EQ(rampResiduals[0], 0.05147059f);

    const Case cases[] = {
        {"exact line", {5, 7, 9, 11}, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"flat slope", {1, 0, 1}, {0.33333334f, -0.6666667f, 0.33333334f}},
        {"alternating", {0, 1, 0, 1}, {-0.2f, 0.6f, -0.6f, 0.2f}},
        // Steps 3 and 4 leave -2^-50 (printed -8.881784e-16) in double; it is a float and is stored as is.
        {"two points", {1, 5}, {-0x1p-50f, 0.0f}},
        {"ramp with a raised end", ramp, rampResiduals},
        // Evaluated independently, step by step, from the double sums and the grouping of the
        // closed form; unlike the small-integer cases it tells a sum held in float apart.
        {"irregular decimals", {0.3f, 2.9f, -1.7f, 4.1f, 0.05f, 3.3f, -2.2f, 7.9f},
         {0x1.444448p-4f, 0x1.1c09c2p+1f, -0x1.6ba83ap+1f, 0x1.3fd8fcp+1f, -0x1.017298p+1f, 0x1.8ea0e8p-1f,
          -0x1.4b9e7ap+2f, 0x1.1d5556p+2f}},
    };
    for (const Case& c : cases) {
        std::vector<float> y = c.y;
        y.push_back(kSentinel);
        LTREND(y, static_cast<std::int32_t>(c.y.size()));
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(y[i]), std::bit_cast<std::uint32_t>(c.expected[i]))
                << c.name << ", t = " << i + 1 << ": " << y[i] << " vs " << c.expected[i];
        }
        EXPECT_EQ(y.back(), kSentinel) << c.name << ": wrote past n";
    }
}

TEST(LinearTrend, SingleSampleBecomesNaN) {
    std::vector<float> y = {3.0f, kSentinel};
    LTREND(y, 1);
    EXPECT_TRUE(std::isnan(y[0]));
    EXPECT_EQ(y[1], kSentinel);
}

TEST(LinearTrend, NonPositiveLengthTouchesNothing) {
    for (std::int32_t n : {0, -1, -64}) {
        LTREND({}, n);  // an empty array is never read
        std::vector<float> y = {kSentinel, kSentinel};
        LTREND(y, n);
        EXPECT_EQ(y, (std::vector<float>{kSentinel, kSentinel})) << "n = " << n;
    }
}

}  // namespace
