// PWT and WT1: the documented results bit for bit, the do-nothing lengths, the bounds of
// the index wrap, the inverse as the transpose of the forward step, and energy and round
// trip for every filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "tests/wavelet/float_bits.h"
#include "tests/wavelet/random_data.h"
#include "wavelet/filter.h"
#include "wavelet/pyramid.h"

namespace {

using wavelet_test::bits;
using wavelet_test::expectBits;

const std::int32_t kAllCodes[] = {4, 6, 8, 10, 12, 14, 16, 18, 20, 108, 110, 112, 114, 116, 118, 120};

void load(std::int32_t code) { PWTSET(code); }

std::vector<float> impulse(std::size_t n) {
    std::vector<float> a(n, 0.0f);
    a[0] = 1.0f;
    return a;
}

std::vector<float> ramp(std::size_t n) {
    std::vector<float> a(n);
    for (std::size_t i = 0; i < n; ++i) a[i] = static_cast<float>(i + 1);
    return a;
}

enum class Call { WT1Forward, WT1Inverse, PWTForward };

TEST(Pyramid, DocumentedResults) {
    struct Case {
        std::string_view what;
        std::int32_t code;
        std::vector<float> input;
        std::vector<Call> calls;
        std::vector<std::string_view> expected;
    };
    const Case cases[] = {
        {"D4 on 1..4", 4, ramp(4), {Call::WT1Forward}, {"2.310789", "4.760279", "0", "-1.4142134"}},
        {"D4 on 1..4 and back", 4, ramp(4), {Call::WT1Forward, Call::WT1Inverse},
         {"1.0000001", "2", "3.0000002", "4.0000005"}},
        {"D4 on the ramp 1..8", 4, ramp(8), {Call::WT1Forward},
         {"5.9019237", "12.098077", "0.36602473", "-3.8301272", "0", "1.1920929e-07", "2.3841858e-07", "-2.8284268"}},
        {"D4 on a constant", 4, std::vector<float>(8, 1.0f), {Call::WT1Forward},
         {"2", "2", "4.331367e-08", "4.331367e-08", "2.9802322e-08", "2.9802322e-08", "2.9802322e-08",
          "2.9802322e-08"}},
        {"LA8 impulse, one step", 108, impulse(16), {Call::PWTForward},
         {"-0.099219546", "0.0322231", "0", "0", "0", "0", "-0.029635528", "0.8037388", "0.49761868", "-0.075765714",
          "0", "0", "0", "0", "-0.012603967", "0.2978578"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.code);
        std::vector<float> a = c.input;
        const auto n = static_cast<std::int32_t>(a.size());
        for (const Call call : c.calls) {
            if (call == Call::WT1Forward) WT1(a, n, 1);
            if (call == Call::WT1Inverse) WT1(a, n, -1);
            if (call == Call::PWTForward) PWT(a, n, 1);
        }
        expectBits(a, c.expected);
    }
}

// 20 taps on 16 values wrap: smooth 4 = lowPass(3) + lowPass(19) for an impulse at 1.
TEST(Pyramid, LongFilterWrapsAroundAShortArray) {
    load(20);
    std::vector<float> a = impulse(16);
    PWT(a, 16, 1);
    EXPECT_EQ(bits(a[3]), bits(wavelet_test::parseFloat("0.52729475")));
    EXPECT_EQ(bits(a[3]), bits(static_cast<float>(double(waveletFilter.lowPass[2]) + waveletFilter.lowPass[18])));
}

// Lengths below 4 change nothing, whatever the direction; n = 4 makes exactly one step.
TEST(Pyramid, ShortLengths) {
    load(8);
    const std::vector<float> original = {0.5f, -1.25f, 3.0f, 7.0f};
    for (const std::int32_t n : {-8, -1, 0, 1, 2, 3}) {
        for (const std::int32_t direction : {1, 0, -1}) {
            std::vector<float> a = original;
            PWT(a, n, direction);
            EXPECT_EQ(a, original) << "PWT n = " << n;
            WT1(a, n, direction);
            EXPECT_EQ(a, original) << "WT1 n = " << n;
        }
    }
    for (const std::int32_t direction : {1, -1}) {
        std::vector<float> once = original, whole = original;
        PWT(once, 4, direction);
        WT1(whole, 4, direction);
        EXPECT_EQ(once, whole);
        EXPECT_NE(once, original);
    }
}

// Whatever the length, power of two or not, only a(1..n) is read and written.
TEST(Pyramid, StaysWithinTheLeadingNValues) {
    load(120);
    std::mt19937 rng(7);
    for (const std::int32_t n : {4, 5, 6, 7, 12, 16, 20, 33, 64}) {
        for (const std::int32_t direction : {1, -1}) {
            std::vector<float> a = wavelet_test::randomValues(rng, static_cast<std::size_t>(n) + 8);
            const std::vector<float> before = a;
            PWT(a, n, direction);
            WT1(a, n, direction);
            EXPECT_TRUE(std::equal(a.begin() + n, a.end(), before.begin() + n)) << "n = " << n;
        }
    }
}

// The inverse step is the transpose of the forward step: <F x, y> = <x, F^T y> up to
// rounding, for every filter and for lengths where the filter wraps more than once.
TEST(Pyramid, InverseStepIsTheTransposeOfTheForwardStep) {
    std::mt19937 rng(11);
    for (const std::int32_t code : kAllCodes) {
        load(code);
        for (const std::int32_t n : {4, 8, 16, 64}) {
            const std::vector<float> x = wavelet_test::randomValues(rng, static_cast<std::size_t>(n));
            const std::vector<float> y = wavelet_test::randomValues(rng, static_cast<std::size_t>(n));
            std::vector<float> fx = x, fty = y;
            PWT(fx, n, 1);
            PWT(fty, n, -1);
            double left = 0.0, right = 0.0, scale = 0.0;
            for (std::size_t i = 0; i < x.size(); ++i) {
                left += double(fx[i]) * y[i];
                right += double(x[i]) * fty[i];
                scale += std::fabs(double(fx[i]) * y[i]) + std::fabs(double(x[i]) * fty[i]);
            }
            EXPECT_NEAR(left, right, 1e-6 * scale) << "code " << code << ", n = " << n;
        }
    }
}

// n = 64, values in [-1, 1), 400 draws per code. With one rounding per tap the relative
// energy change and the round-trip error are not always within 2e-7 and 4e-7: over
// 20000 draws per code the worst cases measured 2.93e-7 (energy, code 14) and 7.58e-7
// (round trip, code 18; 4.2e-7 already for code 4). The bounds below leave about a third
// on top of those maxima; they are far below what a lost factor or a misplaced tap gives.
TEST(Pyramid, EveryFilterKeepsTheEnergyAndInvertsOnRandomData) {
    constexpr double kEnergyBound = 4e-7;
    constexpr double kRoundTripBound = 1e-6;
    for (const std::int32_t code : kAllCodes) {
        SCOPED_TRACE("code " + std::to_string(code));
        load(code);
        std::mt19937 rng(static_cast<std::uint32_t>(code));
        double worstEnergy = 0.0, worstRoundTrip = 0.0;
        for (int draw = 0; draw < 400; ++draw) {
            const std::vector<float> x = wavelet_test::randomValues(rng, 64);
            std::vector<float> a = x;
            WT1(a, 64, 1);
            double before = 0.0, after = 0.0;
            for (std::size_t i = 0; i < x.size(); ++i) {
                before += double(x[i]) * x[i];
                after += double(a[i]) * a[i];
            }
            worstEnergy = std::max(worstEnergy, std::fabs(after - before) / before);
            WT1(a, 64, -1);
            for (std::size_t i = 0; i < x.size(); ++i)
                worstRoundTrip = std::max(worstRoundTrip, double(std::fabs(a[i] - x[i])));
        }
        EXPECT_LE(worstEnergy, kEnergyBound);
        EXPECT_LE(worstRoundTrip, kRoundTripBound);
    }
}

}  // namespace
