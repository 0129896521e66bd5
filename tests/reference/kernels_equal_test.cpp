// The fast kernels equal the literal ones bit for bit on every kernel path this processor
// has: PWT and WT1 for every filter code, HAAR, FORD's entropies and choice, LTREND and
// UNIORTSMOOTH, on random data of many lengths; and the kernel path follows its setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "estimator/estimator.h"
#include "estimator/run_parameters.h"
#include "tests/reference/comparison.h"
#include "tests/reference/literal_kernels.h"
#include "trend/linear_trend.h"
#include "trend/orthogonal_trend.h"
#include "wavelet/best_wavelet.h"
#include "wavelet/filter.h"
#include "wavelet/haar.h"
#include "textio/kernel_path.h"
#include "wavelet/forward_transforms.h"
#include "wavelet/pyramid.h"

namespace {

using reference_test::forEachPath;
using reference_test::logUniformLength;
using reference_test::randomSeries;
using reference_test::sameBits;

const std::int32_t kFilterCodes[] = {4, 6, 8, 10, 12, 14, 16, 18, 20, 108, 110, 112, 114, 116, 118, 120};
constexpr std::size_t kGuard = 3;  // values past n that no routine may touch

void loadFilter(std::int32_t code) {
    std::int32_t copy = code;
    PWTSET(copy);
}

// Powers of two from 4 to 4096, and lengths that are not (the AND index still applies).
std::vector<std::int32_t> pyramidLengths() {
    std::vector<std::int32_t> lengths;
    for (std::int32_t n = 4; n <= 4096; n *= 2) lengths.push_back(n);
    for (std::int32_t n : {5, 6, 12, 24, 100, 1000}) lengths.push_back(n);
    return lengths;
}

// More repetitions for short lengths: about a thousand windows or more per code.
int repetitions(std::int32_t n) { return std::clamp(65536 / n, 20, 200); }

TEST(FastKernels, PyramidEqualsTheLiteralStepsForEveryCode) {
    std::mt19937 rng(7);
    for (const std::int32_t code : kFilterCodes) {
        SCOPED_TRACE("code " + std::to_string(code));
        for (const std::int32_t n : pyramidLengths()) {
            for (int rep = 0; rep < repetitions(n); ++rep) {
                const std::vector<float> x = randomSeries(rng, static_cast<std::size_t>(n) + kGuard);
                // WT1 forward every time; one PWT step and WT1 inverse on some.
                const bool alsoInverse = rep % 8 == 0;
                loadFilter(code);
                std::vector<float> want = x;
                reference::WT1(want, n, 1);
                std::vector<float> wantStep = x, wantInverse = x;
                if (alsoInverse) {
                    reference::PWT(wantStep, n, 1);
                    reference::WT1(wantInverse, n, -1);
                }
                const bool ok = forEachPath([&] {
                    std::vector<float> got = x;
                    WT1(got, n, 1);
                    ASSERT_TRUE(sameBits(got, want)) << "WT1 forward, n = " << n << ", window " << rep;
                    if (!alsoInverse) return;
                    got = x;
                    PWT(got, n, 1);
                    ASSERT_TRUE(sameBits(got, wantStep)) << "PWT forward, n = " << n << ", window " << rep;
                    got = x;
                    WT1(got, n, -1);
                    ASSERT_TRUE(sameBits(got, wantInverse)) << "WT1 inverse, n = " << n << ", window " << rep;
                });
                if (!ok) return;
            }
        }
    }
}

// Two arrays transformed side by side (FORD's short lengths) equal the literal transform of
// each, for every pair of codes: equal lengths run in the paired lanes, others one by one;
// NaN and infinity stay in their own array.
TEST(FastKernels, PairedShortTransformsEqualTheLiteralTransforms) {
    std::mt19937 rng(31);
    for (const std::int32_t codeA : kFilterCodes) {
        for (const std::int32_t codeB : kFilterCodes) {
            for (const std::int32_t n : {4, 8, 16, 32, 12, 24}) {
                std::vector<float> a = randomSeries(rng, static_cast<std::size_t>(n) + kGuard);
                std::vector<float> b = randomSeries(rng, static_cast<std::size_t>(n) + kGuard);
                if (codeA == codeB) b[static_cast<std::size_t>(n) / 2] = std::numeric_limits<float>::infinity();
                loadFilter(codeA);
                const WaveletFilter filterA = waveletFilter;
                std::vector<float> wantA = a;
                reference::WT1(wantA, n, 1);
                loadFilter(codeB);
                const WaveletFilter filterB = waveletFilter;
                std::vector<float> wantB = b;
                reference::WT1(wantB, n, 1);
                const bool ok = forEachPath([&] {
                    std::vector<float> gotA = a;
                    std::vector<float> gotB = b;
                    wavelet::pyramidForwardPair(gotA, filterA, gotB, filterB, n);
                    ASSERT_TRUE(sameBits(gotA, wantA) && sameBits(gotB, wantB))
                        << "codes " << codeA << " and " << codeB << ", n = " << n;
                });
                if (!ok) return;
            }
        }
    }
}

// A record that PWTSET never produces still gives the literal results: unequal offsets,
// an odd tap count, offsets far from -(L/2).
TEST(FastKernels, PyramidEqualsTheLiteralStepForUnusualFilterRecords) {
    std::mt19937 rng(11);
    struct Record {
        std::int32_t taps, lowOffset, highOffset;
    };
    const Record records[] = {{4, -2, -1}, {5, -2, -2}, {1, 0, 0}, {0, -2, -2}, {20, 7, 7}, {12, -40, -40}, {50, -25, -25}};
    for (const Record& r : records) {
        loadFilter(20);
        for (std::size_t k = 0; k < waveletFilter.lowPass.size(); ++k) {
            waveletFilter.lowPass[k] = randomSeries(rng, 1)[0];
            waveletFilter.highPass[k] = randomSeries(rng, 1)[0];
        }
        waveletFilter.tapCount = r.taps;
        waveletFilter.lowPassOffset = r.lowOffset;
        waveletFilter.highPassOffset = r.highOffset;
        for (const std::int32_t n : {4, 16, 64, 256}) {
            const std::vector<float> x = randomSeries(rng, static_cast<std::size_t>(n) + kGuard);
            std::vector<float> want = x;
            reference::WT1(want, n, 1);
            forEachPath([&] {
                std::vector<float> got = x;
                WT1(got, n, 1);
                EXPECT_TRUE(sameBits(got, want)) << "taps " << r.taps << ", offsets " << r.lowOffset << " "
                                                 << r.highOffset << ", n = " << n;
            });
        }
    }
}

TEST(FastKernels, HaarEqualsTheLiteralTransform) {
    std::mt19937 rng(3);
    std::vector<std::int32_t> lengths = {0, 1, 3, 5, 6, 10, 11, 12, 20, 21, 22, 23, 100};
    for (std::int32_t n = 2; n <= 4096; n *= 2) lengths.push_back(n);
    for (const std::int32_t n : lengths) {
        for (int rep = 0; rep < repetitions(std::max(n, 4)); ++rep) {
            const std::vector<float> x = randomSeries(rng, static_cast<std::size_t>(std::max(n, 0)) + kGuard);
            for (const std::int32_t direction : {1, -1, 0}) {
                std::vector<float> want = x;
                reference::HAAR(want, n, direction);
                const bool ok = forEachPath([&] {
                    std::vector<float> got = x;
                    HAAR(got, n, direction);
                    ASSERT_TRUE(sameBits(got, want)) << "n = " << n << ", direction " << direction;
                });
                if (!ok) return;
            }
        }
    }
}

std::int32_t log2Ceiling(std::int32_t N) {
    std::int32_t J = 0;
    while ((std::int32_t{1} << J) < N) ++J;
    return J;
}

// The estimator's band: levels 1 up to the last with at least 8 coefficients over samples.
std::int32_t estimatorHighestLevel(std::int32_t N) {
    std::int32_t j = 0;
    while ((N >> (j + 1)) >= 8) ++j;
    return j;
}

// The 17 entropies bit for bit and the choice; the literal FORD itself runs on every
// fourth call only (it repeats the search of the literal entropies).
bool expectSameChoice(std::span<const float> x, std::int32_t N, std::int32_t n, std::int32_t J, std::int32_t lowest,
                      std::int32_t highest) {
    static int calls = 0;
    const std::array<float, 17> want = reference::candidateEntropies(x, N, n, J, lowest, highest);
    const bool checkChoice = calls++ % 4 == 0;
    std::int32_t wantCode = -1;
    if (checkChoice) reference::FORD(x, N, n, J, lowest, highest, wantCode);
    return forEachPath([&] {
        const std::array<float, 17> got = candidateEntropies(x, N, n, J, lowest, highest);
        ASSERT_TRUE(sameBits(got, want)) << "N = " << N << ", n = " << n << ", band " << lowest << ".." << highest;
        if (!checkChoice) return;
        std::int32_t gotCode = -1;
        FORD(x, N, n, J, lowest, highest, gotCode);
        ASSERT_EQ(gotCode, wantCode) << "N = " << N << ", n = " << n;
    });
}

// Windows of 64 to 4096 samples (powers of two and others), zero-filled to the next power
// of two or beyond, with the estimator's band; and bands of every other shape.
TEST(FastKernels, FordEntropiesAndChoiceEqualTheLiteralSearch) {
    std::mt19937 rng(5);
    for (int rep = 0; rep < 1200; ++rep) {
        const std::int32_t N = rep < 16 ? (64 << (rep % 7)) : logUniformLength(rng, 64, 4096);
        const std::int32_t n = (std::int32_t{1} << log2Ceiling(N)) << (rep % 5 == 4 ? 1 : 0);
        std::vector<float> x = randomSeries(rng, static_cast<std::size_t>(n));
        std::fill(x.begin() + N, x.end(), 0.0f);
        if (!expectSameChoice(x, N, n, log2Ceiling(n), 1, estimatorHighestLevel(N))) return;
        if (rep % 10 == 0) {
            std::uniform_int_distribution<std::int32_t> level(-1, 12);
            const std::int32_t J = level(rng);
            const std::int32_t lowest = level(rng);
            const std::int32_t highest = level(rng);
            expectSameChoice(x, N, n, J, lowest, highest);
            expectSameChoice(x, N + 50, n, log2Ceiling(n), 1, 40);  // N > n is limited to n
        }
    }
}

// Degenerate windows: zeros, a single spike, huge and tiny values, infinities and NaNs.
TEST(FastKernels, FordEqualsTheLiteralSearchOnDegenerateWindows) {
    const std::int32_t n = 256;
    std::vector<std::vector<float>> windows;
    windows.emplace_back(n, 0.0f);
    windows.emplace_back(n, 0.0f);
    windows.back()[100] = 1.0f;
    windows.emplace_back(n, 3.0e38f);
    windows.emplace_back(n, 1.0e-40f);
    std::mt19937 rng(13);
    for (const float special : {INFINITY, -INFINITY, NAN, 1.0e30f}) {
        windows.push_back(randomSeries(rng, n));
        windows.back()[37] = special;
    }
    for (const auto& x : windows) expectSameChoice(x, n, n, 8, 1, 5);
}

// Windows too long to keep their transforms: with more than 2^16 selected coefficients the
// entropies run one candidate at a time; below that each transform is packed as it is made.
TEST(FastKernels, FordEqualsTheLiteralSearchOnVeryLongWindows) {
    std::mt19937 rng(17);
    const std::int32_t notKept = wavelet::kLongestKeptWindow * 2;
    const struct {
        std::int32_t N, n;
    } cases[] = {{1 << 17, 1 << 17}, {notKept, notKept}, {notKept - 12345, notKept}};
    for (const auto& c : cases) {
        std::vector<float> x = randomSeries(rng, static_cast<std::size_t>(c.n));
        std::fill(x.begin() + c.N, x.end(), 0.0f);
        if (!expectSameChoice(x, c.N, c.n, log2Ceiling(c.n), 1, estimatorHighestLevel(c.N))) return;
    }
}

// The decomposition after FORD equals the literal WT1 with whatever filter is loaded: a copy
// of FORD's transform where FORD made it of the same values with that filter (its steps below
// the band's deepest level made on the copy: bands of the estimator, of level 1 alone and of
// every level, in turn over the codes), WT1 where the values changed in one place or the
// window is too long to be kept.
TEST(FastKernels, DecompositionAfterFordEqualsTheLiteralTransform) {
    std::mt19937 rng(23);
    for (const std::int32_t n : {64, 256, 1024, 4096, wavelet::kLongestKeptWindow * 2}) {
        SCOPED_TRACE("n = " + std::to_string(n));
        const std::vector<float> x = randomSeries(rng, static_cast<std::size_t>(n));
        std::vector<float> changed = x;
        changed[static_cast<std::size_t>(n) / 3] = std::nextafter(changed[static_cast<std::size_t>(n) / 3], 2.0f);
        const std::vector<float>* const inputs[] = {&x, &changed};
        const std::int32_t deepestLevels[] = {estimatorHighestLevel(n), 1, log2Ceiling(n)};
        int codes = 0;
        for (const std::int32_t code : kFilterCodes) {
            const std::int32_t deepest = deepestLevels[codes++ % 3];
            SCOPED_TRACE("code " + std::to_string(code) + ", levels 1 to " + std::to_string(deepest));
            for (const std::vector<float>* input : inputs) {
                loadFilter(code);
                std::vector<float> want = *input;
                reference::WT1(want, n, 1);
                const bool ok = forEachPath([&] {
                    std::int32_t best = 0;
                    FORD(x, n, n, log2Ceiling(n), 1, deepest, best);
                    loadFilter(code);
                    std::vector<float> got = *input;
                    wavelet::forwardReusingFORD(got, n);
                    ASSERT_TRUE(sameBits(got, want)) << (input == &x ? "same values" : "one value changed");
                });
                if (!ok) return;
            }
        }
    }
}

TEST(FastKernels, LinearTrendEqualsTheLiteralRemoval) {
    std::mt19937 rng(19);
    for (int rep = 0; rep < 1000; ++rep) {
        const std::int32_t n = rep < 8 ? rep - 2 : logUniformLength(rng, 1, 4096);
        const std::vector<float> y = randomSeries(rng, static_cast<std::size_t>(std::max(n, 0)) + kGuard);
        std::vector<float> want = y;
        reference::LTREND(want, n);
        const bool ok = forEachPath([&] {
            std::vector<float> got = y;
            LTREND(got, n);
            ASSERT_TRUE(sameBits(got, want)) << "n = " << n;
        });
        if (!ok) return;
    }
}

// The estimator's basis of centred powers for a window of n samples and order m.
std::vector<float> estimatorBasis(std::int32_t n, std::int32_t m) {
    RunParameters params;
    params.windowLength = n;
    params.windowShift = 1;
    params.trendOrder = m;
    Estimator e;
    setUpEstimator(params, e);
    return {e.polynomialBasis.span().begin(), e.polynomialBasis.span().end()};
}

TEST(FastKernels, OrthogonalFitEqualsTheLiteralFitForEveryOrder) {
    std::mt19937 rng(23);
    // Orders 0 to 10 as the system uses them; 16 and 40 for rows past a pass and past 32.
    for (const std::int32_t m : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 40}) {
        for (int rep = 0; rep < (m <= 10 ? 100 : 10); ++rep) {
            const std::int32_t n = rep < 4 ? 64 << rep : logUniformLength(rng, 64, 4096);
            // The estimator builds its basis for orders 2 to 10; random rows otherwise and now and then.
            const std::vector<float> basis = m < 2 || rep % 5 == 4
                                                 ? randomSeries(rng, static_cast<std::size_t>((m + 1) * n))
                                                 : estimatorBasis(n, m);
            const std::vector<float> y = randomSeries(rng, static_cast<std::size_t>(n));
            std::vector<float> want(static_cast<std::size_t>(n) + kGuard, -7.0f);
            reference::UNIORTSMOOTH(n, m, y, basis, want);
            const bool ok = forEachPath([&] {
                std::vector<float> got(static_cast<std::size_t>(n) + kGuard, -7.0f);
                UNIORTSMOOTH(n, m, y, basis, got);
                ASSERT_TRUE(sameBits(got, want)) << "n = " << n << ", m = " << m;
            });
            if (!ok) return;
        }
    }
}

// Degenerate sizes and bases: nothing written, or NaN fits, exactly as the literal fit.
TEST(FastKernels, OrthogonalFitEqualsTheLiteralFitOnDegenerateArguments) {
    struct Case {
        std::int32_t n, m;
        std::vector<float> basis;
    };
    const Case cases[] = {
        {4, 1, {1, 1, 1, 1, 1, 1, 1, 1}},  // a repeated row: NaN everywhere
        {5, 2, std::vector<float>(15, 0.0f)},
        {0, 3, {}},
        {-3, 2, {}},
        {4, -1, {}},
        {1, 0, {2.0f}},
    };
    std::mt19937 rng(29);
    for (const Case& c : cases) {
        const std::vector<float> y = randomSeries(rng, static_cast<std::size_t>(std::max(c.n, 0)));
        std::vector<float> want(static_cast<std::size_t>(std::max(c.n, 0)) + kGuard, -7.0f);
        reference::UNIORTSMOOTH(c.n, c.m, y, c.basis, want);
        forEachPath([&] {
            std::vector<float> got(want.size(), -7.0f);
            UNIORTSMOOTH(c.n, c.m, y, c.basis, got);
            EXPECT_TRUE(sameBits(got, want)) << "n = " << c.n << ", m = " << c.m;
        });
    }
}

// Run once per forced path by the test list: the setting in QX_KERNEL_PATH is the path in
// use when the processor has it, the widest one otherwise.
TEST(KernelPath, FollowsItsSetting) {
    const char* requested = std::getenv("QX_KERNEL_PATH");
    const auto named = requested ? textio::kernelPathNamed(requested) : std::nullopt;
    const textio::KernelPath path = textio::kernelPath();
    if (named && textio::kernelPathSupported(*named)) {
        EXPECT_EQ(path, *named);
    } else {
        for (const textio::KernelPath wider : textio::kKernelPaths) {
            if (wider > path) {
                EXPECT_FALSE(textio::kernelPathSupported(wider)) << textio::kernelPathName(wider);
            }
        }
    }
    EXPECT_TRUE(textio::kernelPathSupported(textio::KernelPath::portable));
    for (const textio::KernelPath p : textio::kKernelPaths) {
        EXPECT_EQ(textio::kernelPathNamed(textio::kernelPathName(p)), p);
        EXPECT_EQ(textio::selectKernelPath(p), textio::kernelPathSupported(p));
        if (textio::kernelPathSupported(p)) {
            EXPECT_EQ(textio::kernelPath(), p);
        }
    }
    EXPECT_FALSE(textio::kernelPathNamed("sse9").has_value());
}

}  // namespace
