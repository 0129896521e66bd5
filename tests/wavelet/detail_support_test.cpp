// interiorDetails against a direct transform, for each of the 17 wavelets (Haar decomposed with
// its stand-in) and windows that fill their padded length or not. The samples sit in the middle of
// a long array; the transform with the filter's taps made positive, of an array that is zero over
// the samples and huge everywhere else, is exactly zero where a coefficient's support lies within
// the samples and above zero where it reaches beyond them (the huge value keeps the smallest
// products of end taps from rounding away). Those inside come out bit for bit the same from the
// window in its own periodic padded array, the padding filled with noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/wavelet/random_data.h"
#include "wavelet/candidates.h"
#include "wavelet/detail_support.h"
#include "wavelet/filter.h"
#include "wavelet/pyramid.h"

namespace {

TEST(DetailSupport, InteriorCoefficientsAreThoseADirectTransformFindsClearOfTheEnds) {
    std::mt19937 rng(23);
    for (const std::int32_t candidate : wavelet::kCandidateCodes) {
        const std::int32_t code = candidate == wavelet::kHaarCode ? wavelet::kHaarStandIn : candidate;
        for (const std::int32_t N : {64, 100, 256, 300}) {
            SCOPED_TRACE("code " + std::to_string(candidate) + ", window " + std::to_string(N));
            const auto n = static_cast<std::int32_t>(std::bit_ceil(static_cast<std::uint32_t>(N)));
            const std::int32_t offset = 4 * n;  // a multiple of every level's step
            std::vector<float> window = wavelet_test::randomValues(rng, static_cast<std::size_t>(n));
            std::vector<float> wide(static_cast<std::size_t>(8 * n), 0.0f);
            std::copy_n(window.begin(), N, wide.begin() + offset);
            std::vector<float> outside(wide.size(), 1e30f);
            std::fill_n(outside.begin() + offset, N, 0.0f);
            std::int32_t loaded = code;
            PWTSET(loaded);
            WT1(window, n, 1);
            WT1(wide, 8 * n, 1);
            for (std::int32_t k = 0; k < waveletFilter.tapCount; ++k) {
                const auto t = static_cast<std::size_t>(k);
                waveletFilter.lowPass[t] = std::fabs(waveletFilter.lowPass[t]);
                waveletFilter.highPass[t] = std::fabs(waveletFilter.highPass[t]);
            }
            WT1(outside, 8 * n, 1);

            std::int32_t kept = 0;
            for (std::int32_t j = 1; (n >> j) >= 2; ++j) {
                const std::int32_t size = n >> j;  // level j sits at size .. 2 size - 1 (0-based)
                const wavelet::DetailRange range = wavelet::interiorDetails(wavelet::tapsOf(code), j, N, size);
                for (std::int32_t s = 0; s < size; ++s) {
                    const auto at = static_cast<std::size_t>(8 * size + (offset >> j) + s);
                    const bool inRange = s >= range.first && s < range.first + range.count;
                    EXPECT_EQ(outside[at] == 0.0f, inRange) << "level " << j << ", coefficient " << s;
                    if (inRange) {
                        EXPECT_EQ(window[static_cast<std::size_t>(size + s)], wide[at]);
                    }
                }
                kept += range.count;
            }
            if (N >= 256 && code <= 8) {
                EXPECT_GT(kept, 0);  // the check is not empty
            }
        }
    }
}

// The range is cut to the coefficients over the samples, and a level whose filter spans more than
// the window keeps none.
TEST(DetailSupport, Edges) {
    EXPECT_EQ(wavelet::interiorDetails(4, 1, 64, 32).first, 0);
    EXPECT_EQ(wavelet::interiorDetails(4, 1, 64, 32).count, 31);  // support 2s .. 2s + 3
    EXPECT_EQ(wavelet::interiorDetails(4, 1, 64, 10).count, 10);
    EXPECT_EQ(wavelet::interiorDetails(20, 3, 64, 8).count, 0);  // support 134 samples wide
    EXPECT_EQ(wavelet::interiorDetails(20, 1, 1 << 30, 1 << 29).first, 4);
    EXPECT_EQ(wavelet::interiorDetails(20, 29, 1 << 30, 2).count, 0);
    EXPECT_EQ(wavelet::tapsOf(4), 4);
    EXPECT_EQ(wavelet::tapsOf(120), 20);
}

}  // namespace
