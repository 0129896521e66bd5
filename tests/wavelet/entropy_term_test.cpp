// One entropy term in the lanes, S <- float(S - p * ln p), against the scalar chain on
// std::log, on every kernel path: where the chain's double lies on or next to a float
// rounding boundary the lane must call std::log and give the chain's float; at the edges
// of the lanes' range likewise; and on a large sample of ordinary terms the float is the
// chain's, whether or not the lane's own logarithm was kept. The packed entropies take the
// quotient for a fraction next to a rounding boundary.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/wavelet/lane_paths.h"
#include "wavelet/lane_kernels.h"

namespace {

using Terms = void (*)(double*, const double*, std::int64_t, unsigned char*);
using Logarithms = void (*)(const double*, std::int64_t, double*);

std::vector<wavelet_test::LaneInstance<Terms>> termInstances() {
    return wavelet_test::supportedInstances<Terms>(&wavelet::lanes::KernelTable::entropyTerms);
}

// The product and the double before the rounding to float, as the program states them.
double chainProduct(float p) { return static_cast<double>(p) * std::log(static_cast<double>(p)); }
double chainDouble(float S, float p) { return static_cast<double>(S) - chainProduct(p); }
float chain(float S, float p) { return static_cast<float>(chainDouble(S, p)); }

// Distance from a double to the nearest float rounding boundary (a midpoint between two
// neighbouring floats), for a double whose float is normal and not a power of two.
double distanceToBoundary(double d) {
    const float r = static_cast<float>(d);
    const double halfGap = std::ldexp(1.0, std::ilogb(static_cast<double>(r)) - 24);
    return halfGap - std::fabs(d - static_cast<double>(r));
}

struct Boundary {
    const char* what;
    std::uint32_t p;  // bits of the float p
    float S;
};

// Found by scanning every float p: with this C library's std::log the chain's double lies
// exactly on a boundary (a tie) or within 2^-52 |p ln p| of one; on the rows marked so, the
// lanes' own logarithm would give another float on every path of this machine. With another library, whose logarithm may differ by a last
// bit, it still lies within 2^-52 (|p ln p| + |double|) of it, and there no lane may keep
// its own logarithm (the check's slack is larger than that plus the lanes' bound).
const Boundary kBoundaries[] = {
    {"entropy 5, small fraction", 0x34B452E8u, 5.0f},
    {"entropy 5, fraction 0.05", 0x3D518005u, 5.0f},
    {"cancellation, p just above 1", 0x3F800022u, 0x1.100024p-18f},
    {"cancellation, p 1.01, lanes' float differs", 0x3F814FDCu, 0x1.519322p-7f},
    {"cancellation, p 1.02, lanes' float differs", 0x3F82D81Au, 0x1.7010d4p-6f},
    {"cancellation, near a tie, lanes' float differs", 0x3F80263Du, 0x1.3215acp-10f},
    {"cancellation, p 1.09", 0x3F8B429Cu, 0x1.77bad6p-4f},
    {"cancellation, p 1.45", 0x3FBA25BFu, 0x1.16dafep-1f},
    {"cancellation, p 1.68", 0x3FD77DD3u, 0x1.c0fd92p-1f},
    {"cancellation, p 1.91", 0x3FF4C0ADu, 0x1.3d4e58p+0f},
};

TEST(EntropyTerm, NextToARoundingBoundaryTheLaneCallsStdLogAndGivesTheChainsFloat) {
    const auto logPaths = wavelet_test::supportedInstances<Logarithms>(&wavelet::lanes::KernelTable::logarithms);
    int unguardedDiffers = 0;
    for (const Boundary& row : kBoundaries) {
        SCOPED_TRACE(row.what);
        const float p = std::bit_cast<float>(row.p);
        const double d = chainDouble(row.S, p);
        ASSERT_LE(distanceToBoundary(d), 0x1p-52 * (std::fabs(chainProduct(p)) + std::fabs(d)))
            << "this row no longer lies next to a boundary with this C library";
        const auto terms = termInstances();
        for (std::size_t k = 0; k < terms.size(); ++k) {
            SCOPED_TRACE("path " + terms[k].path);
            double sum = row.S;
            const double fraction = p;
            unsigned char recomputed = 0;
            terms[k].kernel(&sum, &fraction, 1, &recomputed);
            EXPECT_EQ(recomputed, 1);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(sum), std::bit_cast<std::uint64_t>(double(chain(row.S, p))));

            // What the lane would give on its own logarithm: where that is another float, the
            // recomputation is what keeps the result.
            double lnP = 0.0;
            logPaths[k].kernel(&fraction, 1, &lnP);
            if (static_cast<float>(static_cast<double>(row.S) - fraction * lnP) != chain(row.S, p)) ++unguardedDiffers;
        }
    }
    std::printf("rows x paths where the lane's own logarithm would give another float: %d\n", unguardedDiffers);
}

struct Edge {
    const char* what;
    float S;
    float p;
    int recomputed;  // 1: must call std::log; 0: must not touch the sum; -1: either
};

const Edge kEdges[] = {
    {"no contribution (p = 0): sum kept", 1.5f, 0.0f, 0},
    {"p = 1 on a zero sum: the float is zero", 0.0f, 1.0f, 1},
    {"p = 1 on a sum that is a power of two", 1.0f, 1.0f, 1},
    {"p = 1 on a subnormal sum", std::bit_cast<float>(0x00012345u), 1.0f, 1},
    {"p = 1 on the smallest normal sum", std::bit_cast<float>(0x00800000u), 1.0f, 1},
    {"p = 1 on an ordinary sum", 1.5f, 1.0f, -1},
    {"p = 2, the largest argument of the lanes", 3.0f, 2.0f, -1},
    {"p above 2 takes the scalar chain", 3.0f, std::bit_cast<float>(0x40000001u), 1},
    {"the smallest p that enters", 0.75f, std::bit_cast<float>(0x0554AD2Fu), -1},
    {"p just below 1", 2.25f, std::bit_cast<float>(0x3F7FFFFFu), -1},
    {"a result on the largest float's binade", 0x1.fffffcp+127f, 0.5f, -1},
};

TEST(EntropyTerm, EdgesOfTheLanesRangeGiveTheChainsFloat) {
    for (const auto& instance : termInstances()) {
        SCOPED_TRACE("path " + instance.path);
        for (const Edge& row : kEdges) {
            SCOPED_TRACE(row.what);
            double sum = row.S;
            const double fraction = row.p;
            unsigned char recomputed = 7;
            instance.kernel(&sum, &fraction, 1, &recomputed);
            const float want = row.p > 0.0f ? chain(row.S, row.p) : row.S;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(sum)), std::bit_cast<std::uint32_t>(want));
            EXPECT_EQ(sum, static_cast<double>(static_cast<float>(sum))) << "the sum is a float";
            if (row.recomputed >= 0) {
                EXPECT_EQ(recomputed, row.recomputed);
            }
        }
    }
}

// Sums from 0 to 8 and fractions spread over their whole range (log-uniform from 1e-35 to 1,
// a share just above 1), in lanes of several lengths so that every lane position and the
// tails are exercised; every float must be the chain's.
TEST(EntropyTerm, OrdinaryTermsGiveTheChainsFloat) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> sums(0.0f, 8.0f);
    std::uniform_real_distribution<double> exponents(-35.0 * std::log2(10.0), 0.0);
    std::vector<double> S;
    std::vector<double> p;
    for (int i = 0; i < (1 << 20); ++i) {
        S.push_back(sums(rng));
        const float fraction = i % 64 == 0 ? std::nextafter(1.0f, 2.0f) : static_cast<float>(std::exp2(exponents(rng)));
        p.push_back(fraction > std::bit_cast<float>(0x0554AD2Eu) ? fraction : 1.0f);
    }
    for (const auto& instance : termInstances()) {
        SCOPED_TRACE("path " + instance.path);
        std::vector<double> sum = S;
        std::vector<unsigned char> recomputed(S.size());
        for (std::size_t at = 0, length = 1; at < S.size(); at += length, length = length % 37 + 1) {
            const std::size_t count = std::min(length, S.size() - at);
            instance.kernel(sum.data() + at, p.data() + at, static_cast<std::int64_t>(count), recomputed.data() + at);
        }
        std::size_t wrong = 0;
        std::size_t calls = 0;
        for (std::size_t i = 0; i < S.size(); ++i) {
            const float want = chain(static_cast<float>(S[i]), static_cast<float>(p[i]));
            if (std::bit_cast<std::uint64_t>(sum[i]) != std::bit_cast<std::uint64_t>(double(want)) && wrong++ == 0) {
                ADD_FAILURE() << "S " << std::hexfloat << S[i] << " p " << p[i] << ": " << sum[i] << " instead of " << want;
            }
            calls += recomputed[i];
        }
        EXPECT_EQ(wrong, 0u);
        std::printf("path %s: std::log called for %zu of %zu terms\n", instance.path.c_str(), calls, S.size());
    }
}

// Two terms w, v whose energy E = float(float(w^2) + v^2) makes w^2 * fl(1 / E) round to
// another float than the quotient w^2 / E (found by a scan of floats): the packed lanes must
// see that and give the fractions, and so the entropies, of the quotient.
struct NearBoundaryFraction {
    float E;
    float w;
    float v;
};

const NearBoundaryFraction kFractions[] = {
    {0x1.3b975p+0f, 0x1.8a7d24p-1f, 0x1.995238p-1f},  {0x1.3e7174p+0f, 0x1.82ae56p-1f, 0x1.a431dap-1f},
    {0x1.3e7174p+0f, 0x1.892e0ap-1f, 0x1.9e1ebcp-1f}, {0x1.3e7174p+0f, 0x1.8fadbep-1f, 0x1.97d9f6p-1f},
    {0x1.410004p+0f, 0x1.89f462p-1f, 0x1.a089b4p-1f}, {0x1.8234fcp+0f, 0x1.9dcb0ep-1f, 0x1.d98d38p-1f},
};

TEST(EntropyTerm, PackedFractionsNextToARoundingBoundaryAreTheQuotients) {
    using wavelet::lanes::kCandidateCount;
    using wavelet::lanes::kLanesPerTerm;
    using Packed = void (*)(const float*, std::int64_t, float*);
    constexpr auto kLanes = static_cast<std::size_t>(kLanesPerTerm);
    std::vector<float> packed(2 * kLanes, 0.0f);
    std::vector<float> want(kLanes, 0.0f);
    for (std::size_t c = 0; c < static_cast<std::size_t>(kCandidateCount); ++c) {
        const NearBoundaryFraction& row = kFractions[c % std::size(kFractions)];
        const double w2 = static_cast<double>(row.w) * row.w;
        ASSERT_EQ(static_cast<float>(static_cast<float>(w2) + static_cast<double>(row.v) * row.v), row.E);
        ASSERT_NE(static_cast<float>(w2 * (1.0 / row.E)), static_cast<float>(w2 / row.E)) << "row " << c;
        packed[c] = row.w;
        packed[kLanes + c] = row.v;
        float S = 0.0f;
        for (const float term : {row.w, row.v}) {
            const float p = static_cast<float>(static_cast<double>(term) * term / row.E);
            S = chain(S, p);
        }
        want[c] = S;
    }
    for (const auto& instance : wavelet_test::supportedInstances<Packed>(&wavelet::lanes::KernelTable::packedEntropies)) {
        SCOPED_TRACE("path " + instance.path);
        std::vector<float> entropy(kLanes, -1.0f);
        instance.kernel(packed.data(), 2, entropy.data());
        for (std::size_t c = 0; c < kLanes; ++c) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(entropy[c]), std::bit_cast<std::uint32_t>(want[c])) << "lane " << c;
        }
    }
}

}  // namespace
