// Index: level j contributes w(m+1 .. m+c), m = n / 2^j, c = trunc(m * N / n) limited to m, j in band and 1..J.
// Wrap: none; the positions of a level never leave the level, so never leave w(1..n).
// Precision: E and S are float accumulators with each term formed in double; p = float(w^2 / E); ln in double.
//
// FORD reads x(1..n) only. It obtains its work arrays once per call: the transform of the
// current candidate, the scratch of the transforms, and the selected coefficients of all
// 17 candidates side by side, so that their energy and entropy sums run in vector lanes
// (wavelet/lane_kernels.h); every sum still runs over its own candidate's terms in the
// stated order. A band of more than kSideBySideTerms coefficients (windows above 65536
// samples) is summed one candidate at a time instead, to keep that storage bounded.
// Calls outside the calling rules are limited, not refused: with N > n every level
// contributes all its m coefficients (as for N = n), and levels above 30 are not visited
// (for any 32-bit n they hold no coefficient, and 2^j would not fit).
#include "wavelet/best_wavelet.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "numeric/rounding.h"
#include "textio/memory.h"
#include "wavelet/filter.h"
#include "wavelet/forward_transforms.h"
#include "wavelet/lane_kernels.h"

namespace {

using wavelet::lanes::kCandidateCount;
using wavelet::lanes::kLanesPerTerm;

constexpr std::array<std::int32_t, kCandidateCount> kCandidates = {2,  4,   6,   8,   10,  12,  14,  16, 18,
                                                                    20, 108, 110, 112, 114, 116, 118, 120};
constexpr std::int32_t kHighestVisitedLevel = 30;
constexpr std::int64_t kSideBySideTerms = std::int64_t{1} << 16;

const float kFractionFloor = std::bit_cast<float>(0x0554AD2Eu);  // nearest float to 1e-35
const float kNoEntropyYet = std::bit_cast<float>(0x799A130Cu);   // nearest float to 1e35

// The selected positions of one level: w[first .. first + count - 1], 0-based.
struct Selection {
    std::int32_t first = 0;
    std::int32_t count = 0;
};

struct Band {
    std::array<Selection, kHighestVisitedLevel> levels{};
    std::int32_t levelCount = 0;
    std::int64_t terms = 0;
};

// c(j): the leading share N/n of the m coefficients of a level, truncated, at most m.
std::int32_t selectedCount(std::int32_t m, std::int32_t N, std::int32_t n) {
    const double c = std::trunc(static_cast<double>(m) * static_cast<double>(N) / static_cast<double>(n));
    if (c >= m) return m;
    return c > 0 ? static_cast<std::int32_t>(c) : 0;
}

Band selectBand(std::int32_t N, std::int32_t n, std::int32_t J, std::int32_t lowestLevel, std::int32_t highestLevel) {
    Band band;
    const std::int32_t firstLevel = std::max<std::int32_t>(1, lowestLevel);
    const std::int32_t lastLevel = std::min({J, highestLevel, kHighestVisitedLevel});
    for (std::int32_t j = firstLevel; j <= lastLevel; ++j) {
        const std::int32_t m = n >> j;
        if (m <= 0) continue;
        const std::int32_t c = selectedCount(m, N, n);
        if (c <= 0) continue;
        band.levels[static_cast<std::size_t>(band.levelCount++)] = {m, c};
        band.terms += c;
    }
    return band;
}

// The forward transform of candidate code on w (which holds a copy of the window).
void transformCandidate(std::int32_t code, std::span<float> w, std::int32_t n, std::span<double> scratch) {
    if (code == kHaarCode) {
        wavelet::haarForward(w, n, scratch);
        return;
    }
    std::int32_t filterCode = code;  // PWTSET rewrites a code above 100
    PWTSET(filterCode);
    wavelet::pyramidForward(w, n, scratch);
}

// Entropy of one candidate's transform, its sums run one term after the other.
float entropyOf(std::span<const float> w, const Band& band) {
    const auto forEachSelected = [&](auto f) {
        for (std::int32_t l = 0; l < band.levelCount; ++l) {
            const Selection s = band.levels[static_cast<std::size_t>(l)];
            for (std::int32_t i = s.first; i < s.first + s.count; ++i) f(static_cast<double>(w[static_cast<std::size_t>(i)]));
        }
    };
    float E = 0.0f;
    forEachSelected([&](double v) { E = numeric::toFloat(static_cast<double>(E) + v * v); });
    float S = 0.0f;
    if (!(E > 0.0f)) return S;
    forEachSelected([&](double v) {
        const float p = numeric::toFloat(v * v / static_cast<double>(E));
        if (p > kFractionFloor)
            S = numeric::toFloat(static_cast<double>(S) - static_cast<double>(p) * std::log(static_cast<double>(p)));
    });
    return S;
}

}  // namespace

std::array<float, kCandidateCount> candidateEntropies(std::span<const float> x, std::int32_t N, std::int32_t n,
                                                      std::int32_t J, std::int32_t lowestLevel,
                                                      std::int32_t highestLevel) {
    textio::Buffer<float> work(std::max<std::int32_t>(n, 0));
    textio::Buffer<double> scratch(wavelet::transformScratchLength(n));
    const std::span<float> w = work.span();
    const Band band = selectBand(N, n, J, lowestLevel, highestLevel);
    const bool sideBySide = band.terms <= kSideBySideTerms;
    textio::Buffer<float> packed(sideBySide ? band.terms * kLanesPerTerm : 0);

    std::array<float, kLanesPerTerm> entropy{};
    for (std::int32_t c = 0; c < kCandidateCount; ++c) {
        std::copy_n(x.begin(), w.size(), w.begin());
        transformCandidate(kCandidates[static_cast<std::size_t>(c)], w, n, scratch.span());
        if (!sideBySide) {
            entropy[static_cast<std::size_t>(c)] = entropyOf(w, band);
            continue;
        }
        float* lane = packed.data() + c;
        for (std::int32_t l = 0; l < band.levelCount; ++l) {
            const Selection s = band.levels[static_cast<std::size_t>(l)];
            for (std::int32_t i = s.first; i < s.first + s.count; ++i, lane += kLanesPerTerm) {
                *lane = w[static_cast<std::size_t>(i)];
            }
        }
    }
    if (sideBySide) wavelet::lanes::packedEntropies(packed.data(), band.terms, entropy.data());

    std::array<float, kCandidateCount> result{};
    std::copy_n(entropy.begin(), kCandidateCount, result.begin());
    return result;
}

void FORD(std::span<const float> x, std::int32_t N, std::int32_t n, std::int32_t J, std::int32_t lowestLevel,
          std::int32_t highestLevel, std::int32_t& bestCode) {
    const std::array<float, kCandidateCount> entropy = candidateEntropies(x, N, n, J, lowestLevel, highestLevel);
    float bestEntropy = kNoEntropyYet;
    for (std::int32_t c = 0; c < kCandidateCount; ++c) {
        if (entropy[static_cast<std::size_t>(c)] < bestEntropy) {
            bestEntropy = entropy[static_cast<std::size_t>(c)];
            bestCode = kCandidates[static_cast<std::size_t>(c)];
        }
    }
}
