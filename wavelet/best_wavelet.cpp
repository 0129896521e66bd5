// Index: level j contributes w(m+1 .. m+c), m = n / 2^j, c = trunc(m * N / n) limited to m, j in band and 1..J.
// Wrap: none; the positions of a level never leave the level, so never leave w(1..n).
// Precision: E and S are float accumulators with each term formed in double; p = float(w^2 / E); ln in double.
//
// FORD reads x(1..n) only. Its work arrays: the transforms, the scratch of the transforms,
// and the selected coefficients of all 17 candidates side by side, so that their energy and
// entropy sums run in vector lanes (wavelet/lane_kernels.h); every sum still runs over its
// own candidate's terms in the stated order. A band of more than kSideBySideTerms
// coefficients (windows above 65536 samples) is summed one candidate at a time instead, to
// keep that storage bounded. For a window of up to wavelet::kLongestKeptWindow values the
// arrays are kept per thread and reused by the next call; its 17 transforms stay there,
// beside a copy of x and each candidate's filter record, so that the decomposition with the
// chosen filter (forwardReusingFORD) is a copy of one of them; their lengths up to
// wavelet::kLongestPairedLength are made last, two candidates with filters of the same
// number of taps side by side, and their coefficients are packed side by side once all 17
// are made, a block of terms at a time; their filtered transforms stop at the shortest step
// the band needs, and forwardReusingFORD makes the steps below it on its copy. Longer windows
// obtain their arrays on every call, one transform at a time, each packed as it is made.
// FORD settles the losers of a kept window first: from two double sums over each
// candidate's selected coefficients (the rough logarithm's, wavelet/entropy_bound.h) an
// interval that holds its entropy; where only one candidate's interval reaches down to the
// lowest upper end, that candidate is the first smallest and no entropy is formed. Otherwise
// (more than one could win, or an interval missing) all 17 entropies are computed exactly
// as candidateEntropies gives them, and the first smallest is chosen. The filter records
// are set up once per run; the thread's record is left as PWTSET of code 120 leaves it.
// Calls outside the calling rules are limited, not refused: with N > n every level
// contributes all its m coefficients (as for N = n), and levels above 30 are not visited
// (for any 32-bit n they hold no coefficient, and 2^j would not fit).
#include "wavelet/best_wavelet.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "numeric/rounding.h"
#include "textio/memory.h"
#include "wavelet/entropy_bound.h"
#include "wavelet/filter.h"
#include "wavelet/forward_transforms.h"
#include "wavelet/lane_kernels.h"
#include "wavelet/pyramid.h"

namespace {

using wavelet::CandidateIntervals;
using wavelet::kCandidateCodes;
using wavelet::kCandidateCount;
using wavelet::kFractionFloor;
using wavelet::kHaarCode;
using wavelet::kNoEntropyYet;
using wavelet::lanes::kLanesPerTerm;

constexpr std::int32_t kHighestVisitedLevel = 30;
constexpr std::int64_t kSideBySideTerms = std::int64_t{1} << 16;

// The filter records of the candidates, set up once for the run (PWTSET's entries and
// offsets; index c of kCandidateCodes; Haar's, which has none, left empty).
const std::array<WaveletFilter, kCandidateCount>& candidateFilters() {
    static const std::array<WaveletFilter, kCandidateCount> filters = [] {
        std::array<WaveletFilter, kCandidateCount> records{};
        for (std::size_t c = 0; c < records.size(); ++c) {
            std::int32_t code = kCandidateCodes[c];  // loadFilter rewrites a code above 100
            if (code != kHaarCode) loadFilter(code, records[c]);
        }
        return records;
    }();
    return filters;
}

// The thread's filter record as the search leaves it: PWTSET of the last candidate.
void leaveLastFilter() {
    std::int32_t code = kCandidateCodes.back();
    PWTSET(code);
}

bool filtered(std::int32_t c) { return kCandidateCodes[static_cast<std::size_t>(c)] != kHaarCode; }

// What the last call of FORD on this thread transformed: n values (0: nothing kept), and
// the transform of candidate c at transforms[c * n], made with candidateFilters()[c] where
// filtered(c); with the work blocks of such windows, obtained again only when a window needs
// more (the lanes past the last candidate in packed are never written, so stay zero).
struct KeptTransforms {
    std::int32_t n = 0;
    std::int32_t shortest = 4;  // the filtered transforms' last step was on this length
    textio::Buffer<float> input;
    textio::Buffer<float> transforms;
    textio::Buffer<double> scratch;
    textio::Buffer<float> packed;
};
thread_local KeptTransforms kept;

// Whether two filter records give the same transform: the taps in use and the offsets.
bool sameFilter(const WaveletFilter& a, const WaveletFilter& b) {
    const auto taps = static_cast<std::size_t>(a.tapCount);
    return a.tapCount == b.tapCount && a.lowPassOffset == b.lowPassOffset && a.highPassOffset == b.highPassOffset &&
           taps <= a.lowPass.size() && std::memcmp(a.lowPass.data(), b.lowPass.data(), taps * sizeof(float)) == 0 &&
           std::memcmp(a.highPass.data(), b.highPass.data(), taps * sizeof(float)) == 0;
}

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

// The forward transform of candidate c on w (which holds a copy of the window), on
// lengths n, n/2, ... down to shortest (for Haar, all of them).
void transformCandidate(std::int32_t c, std::span<float> w, std::int32_t n, std::int32_t shortest,
                        std::span<double> scratch) {
    if (!filtered(c)) {
        wavelet::haarForward(w, n, scratch);
        return;
    }
    wavelet::pyramidForwardLevels(w, n, shortest, candidateFilters()[static_cast<std::size_t>(c)], scratch);
}

// The shortest length whose step a band needs: the step on 2m makes the details of the level
// at m; 4 (all of them) for a band with no level.
std::int32_t shortestStep(const Band& band) {
    std::int32_t shortest = 4;
    for (std::int32_t l = 0; l < band.levelCount; ++l) {
        const std::int32_t twice = 2 * band.levels[static_cast<std::size_t>(l)].first;
        shortest = l == 0 ? twice : std::min(shortest, twice);
    }
    return std::max<std::int32_t>(shortest, 4);
}

// The lengths of the kept transforms up to wavelet::kLongestPairedLength, down to shortest,
// where the steps of two candidates whose filters have the same number of taps run side by side.
void finishKeptTransforms(std::int32_t n, std::int32_t shortest, std::span<double> scratch) {
    std::int32_t first = n;
    while (first > wavelet::kLongestPairedLength) first /= 2;
    const auto transform = [n](std::int32_t c) {
        return kept.transforms.span().subspan(static_cast<std::size_t>(c) * static_cast<std::size_t>(n),
                                              static_cast<std::size_t>(n));
    };
    const auto& filters = candidateFilters();
    std::array<bool, kCandidateCount> done{};
    for (std::int32_t c = 0; c < kCandidateCount; ++c) {
        const auto at = static_cast<std::size_t>(c);
        if (!filtered(c) || done[at]) continue;
        std::int32_t partner = c + 1;
        while (partner < kCandidateCount &&
               (!filtered(partner) || done[static_cast<std::size_t>(partner)] ||
                filters[static_cast<std::size_t>(partner)].tapCount != filters[at].tapCount)) {
            ++partner;
        }
        if (partner == kCandidateCount) {
            wavelet::pyramidForwardLevels(transform(c), first, shortest, filters[at], scratch);
            continue;
        }
        wavelet::pyramidForwardPair(transform(c), filters[at], transform(partner),
                                    filters[static_cast<std::size_t>(partner)], first, shortest);
        done[static_cast<std::size_t>(partner)] = true;
    }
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

// The selected coefficients of candidates first .. first + count - 1 into their lanes of
// packed, candidate first + r read from rows + r * stride. Blocks of terms, so that the
// lanes written stay in the first-level cache whatever the band's length.
void packSelected(const float* rows, std::int64_t stride, std::int32_t first, std::int32_t count, const Band& band,
                  float* packed) {
    constexpr std::int32_t kBlock = 16;
    float* term = packed;
    for (std::int32_t l = 0; l < band.levelCount; ++l) {
        const Selection s = band.levels[static_cast<std::size_t>(l)];
        for (std::int32_t i = s.first; i < s.first + s.count; i += kBlock) {
            const std::int32_t length = std::min(kBlock, s.first + s.count - i);
            for (std::int32_t r = 0; r < count; ++r) {
                const float* from = rows + r * stride + i;
                float* lane = term + first + r;
                for (std::int32_t k = 0; k < length; ++k) lane[k * kLanesPerTerm] = from[k];
            }
            term += std::int64_t{length} * kLanesPerTerm;
        }
    }
}

// What a search is asked for: every candidate's entropy, FORD's choice (the losers settled
// by their intervals where these leave one contender), or the intervals alone.
enum class Ask { entropies, choice, intervals };

struct Outcome {
    std::array<float, kCandidateCount> entropy{};
    std::int32_t settled = -1;  // the one contender the intervals leave (then no entropy is formed), or -1
    CandidateIntervals intervals{};
};

// The interval of each candidate from its kept transform (n values), over the band. The
// sums take the selected positions in any order: levels that adjoin (a whole level ends
// where the level above starts, as in a window of n samples) are one run.
CandidateIntervals intervalsOf(std::int32_t n, const Band& band) {
    std::array<Selection, kHighestVisitedLevel> runs{};
    std::int32_t runCount = 0;
    for (std::int32_t l = 0; l < band.levelCount; ++l) {
        const Selection s = band.levels[static_cast<std::size_t>(l)];
        Selection& last = runs[static_cast<std::size_t>(std::max(runCount - 1, 0))];
        if (runCount > 0 && s.first + s.count == last.first) {
            last = {s.first, s.count + last.count};
        } else {
            runs[static_cast<std::size_t>(runCount++)] = s;
        }
    }
    CandidateIntervals intervals{};
    const auto& kernels = wavelet::lanes::kernels();
    for (std::int32_t c = 0; c < kCandidateCount; ++c) {
        const float* w = kept.transforms.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(n);
        double sums[2] = {0.0, 0.0};
        for (std::int32_t r = 0; r < runCount; ++r) {
            const Selection s = runs[static_cast<std::size_t>(r)];
            kernels.energyLogSums(w + s.first, s.count, sums);
        }
        intervals[static_cast<std::size_t>(c)] = wavelet::entropyInterval({sums[0], sums[1], band.terms});
    }
    return intervals;
}

// The candidate whose interval reaches down to the lowest upper end while no other's does,
// or -1 (an interval missing, or two or more such). Every other candidate's entropy is then
// above that of the one with the lowest upper end, so it cannot be chosen, ties included.
std::int32_t soleContender(const CandidateIntervals& intervals) {
    double lowestHigh = std::numeric_limits<double>::infinity();
    for (const auto& interval : intervals) {
        if (!interval) return -1;
        lowestHigh = std::min(lowestHigh, interval->high);
    }
    std::int32_t contender = -1;
    for (std::int32_t c = 0; c < kCandidateCount; ++c) {
        if (intervals[static_cast<std::size_t>(c)]->low > lowestHigh) continue;
        if (contender >= 0) return -1;
        contender = c;
    }
    return contender;
}

Outcome search(std::span<const float> x, std::int32_t N, std::int32_t n, std::int32_t J, std::int32_t lowestLevel,
               std::int32_t highestLevel, Ask ask) {
    Outcome out;
    kept.n = 0;
    const bool keep = n > 0 && n <= wavelet::kLongestKeptWindow;
    // Both sizes are checked: in a host process a failed allocation throws, and may leave the
    // one obtained and the other not.
    if (keep && (kept.input.size() != static_cast<std::size_t>(n) ||
                 kept.transforms.size() != static_cast<std::size_t>(kCandidateCount) * static_cast<std::size_t>(n))) {
        kept.input = textio::Buffer<float>(n);
        kept.transforms = textio::Buffer<float>(std::int64_t{kCandidateCount} * n);
    }
    const Band band = selectBand(N, n, J, lowestLevel, highestLevel);
    const std::int32_t shortest = shortestStep(band);
    const bool sideBySide = band.terms <= kSideBySideTerms;
    const std::int64_t scratchLength = wavelet::transformScratchLength(n);
    const std::int64_t packedLength = sideBySide ? band.terms * kLanesPerTerm : 0;
    if (keep && kept.scratch.size() < static_cast<std::size_t>(scratchLength))
        kept.scratch = textio::Buffer<double>(scratchLength);
    if (keep && kept.packed.size() < static_cast<std::size_t>(packedLength))
        kept.packed = textio::Buffer<float>(packedLength);
    textio::Buffer<float> work(keep ? 0 : std::max<std::int32_t>(n, 0));
    textio::Buffer<double> ownScratch(keep ? 0 : scratchLength);
    textio::Buffer<float> ownPacked(keep ? 0 : packedLength);
    const std::span<double> scratch = keep ? kept.scratch.span() : ownScratch.span();
    float* const packed = keep ? kept.packed.data() : ownPacked.data();

    std::array<float, kLanesPerTerm> entropy{};
    for (std::int32_t c = 0; c < kCandidateCount; ++c) {
        const std::span<float> w =
            keep ? kept.transforms.span().subspan(static_cast<std::size_t>(c) * static_cast<std::size_t>(n),
                                                  static_cast<std::size_t>(n))
                 : work.span();
        std::copy_n(x.begin(), w.size(), w.begin());
        transformCandidate(c, w, n, keep ? std::max(wavelet::kLongestPairedLength + 1, shortest) : 4, scratch);
        if (!sideBySide) {
            entropy[static_cast<std::size_t>(c)] = entropyOf(w, band);
        } else if (!keep) {
            packSelected(w.data(), 0, c, 1, band, packed);
        }
    }
    leaveLastFilter();
    // A kept window's band (fewer than n terms) always runs side by side: its transforms are
    // finished before any entropy is taken.
    static_assert(wavelet::kLongestKeptWindow <= kSideBySideTerms);
    static_assert(wavelet::kLongestKeptWindow <= wavelet::kLongestBoundedBand);
    if (keep) {
        finishKeptTransforms(n, shortest, scratch);
        std::copy_n(x.begin(), n, kept.input.data());
        kept.n = n;
        kept.shortest = shortest;
        if (ask != Ask::entropies) {
            out.intervals = intervalsOf(n, band);
            if (ask == Ask::intervals) return out;
            out.settled = soleContender(out.intervals);
            if (out.settled >= 0) return out;
        }
        packSelected(kept.transforms.data(), n, 0, kCandidateCount, band, packed);
    }
    if (sideBySide) wavelet::lanes::kernels().packedEntropies(packed, band.terms, entropy.data());
    std::copy_n(entropy.begin(), kCandidateCount, out.entropy.begin());
    return out;
}

}  // namespace

std::array<float, kCandidateCount> candidateEntropies(std::span<const float> x, std::int32_t N, std::int32_t n,
                                                      std::int32_t J, std::int32_t lowestLevel,
                                                      std::int32_t highestLevel) {
    return search(x, N, n, J, lowestLevel, highestLevel, Ask::entropies).entropy;
}

void FORD(std::span<const float> x, std::int32_t N, std::int32_t n, std::int32_t J, std::int32_t lowestLevel,
          std::int32_t highestLevel, std::int32_t& bestCode) {
    const Outcome out = search(x, N, n, J, lowestLevel, highestLevel, Ask::choice);
    if (out.settled >= 0) {
        bestCode = kCandidateCodes[static_cast<std::size_t>(out.settled)];
        return;
    }
    float bestEntropy = kNoEntropyYet;
    for (std::int32_t c = 0; c < kCandidateCount; ++c) {
        if (out.entropy[static_cast<std::size_t>(c)] < bestEntropy) {
            bestEntropy = out.entropy[static_cast<std::size_t>(c)];
            bestCode = kCandidateCodes[static_cast<std::size_t>(c)];
        }
    }
}

CandidateIntervals wavelet::candidateEntropyIntervals(std::span<const float> x, std::int32_t N, std::int32_t n,
                                                      std::int32_t J, std::int32_t lowestLevel,
                                                      std::int32_t highestLevel) {
    return search(x, N, n, J, lowestLevel, highestLevel, Ask::intervals).intervals;
}

void wavelet::forwardReusingFORD(std::span<float> a, std::int32_t n) {
    if (n > 0 && n == kept.n && std::memcmp(a.data(), kept.input.data(), static_cast<std::size_t>(n) * sizeof(float)) == 0) {
        for (std::int32_t c = 0; c < kCandidateCount; ++c) {
            if (!filtered(c) || !sameFilter(candidateFilters()[static_cast<std::size_t>(c)], waveletFilter))
                continue;
            std::copy_n(kept.transforms.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(n), n, a.data());
            wavelet::pyramidForwardLevels(a, kept.shortest / 2, 4, waveletFilter, kept.scratch.span());
            return;
        }
    }
    WT1(a, n, 1);
}
