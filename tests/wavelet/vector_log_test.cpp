// The entropy lanes' logarithm against the C library's std::log on every float argument it
// can receive, (1e-35, 2] (about 1e9 values), on every kernel path this processor has:
// |L' - L| <= kLogBound * |L'| is what lets a term keep the lanes' value. The work is split
// across the processor's threads; std::log is computed once per value for all the paths.
// Run alone: ctest -L exhaustive. Under GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA it
// checks the bound against glibc's other logarithm (a ctest entry of its own).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "tests/wavelet/lane_paths.h"
#include "wavelet/lane_kernels.h"

namespace {

using Logarithms = void (*)(const double*, std::int64_t, double*);
using PathUnderTest = wavelet_test::LaneInstance<Logarithms>;

// The worst case of one path: the largest |L' - L| in units of the last place of L.
struct Tally {
    double worstUlps = 0.0;
    std::uint32_t worstArgument = 0;
    std::uint64_t outside = 0;  // arguments where the bound fails
    std::uint32_t firstOutside = 0;
};

constexpr std::uint32_t kFirstArgument = 0x0554AD2Fu;  // the float after the nearest float to 1e-35
constexpr std::uint32_t kLastArgument = 0x40000000u;   // 2
constexpr std::uint32_t kChunk = 4096;

void checkChunks(const std::vector<PathUnderTest>& paths, std::uint32_t stride, std::uint32_t offset,
                 std::vector<Tally>& tallies) {
    std::vector<double> x(kChunk);
    std::vector<double> exact(kChunk);
    std::vector<double> lanes(kChunk);
    for (std::uint64_t first = kFirstArgument + std::uint64_t{offset} * kChunk; first <= kLastArgument;
         first += std::uint64_t{stride} * kChunk) {
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(kChunk, kLastArgument - first + 1));
        for (std::uint32_t i = 0; i < count; ++i) {
            x[i] = std::bit_cast<float>(static_cast<std::uint32_t>(first + i));
            exact[i] = std::log(x[i]);
        }
        for (std::size_t k = 0; k < paths.size(); ++k) {
            paths[k].kernel(x.data(), count, lanes.data());
            Tally& t = tallies[k];
            for (std::uint32_t i = 0; i < count; ++i) {
                const double error = std::fabs(lanes[i] - exact[i]);
                if (error == 0.0) continue;
                const auto argument = static_cast<std::uint32_t>(first + i);
                if (!(error <= wavelet::lanes::kLogBound * std::fabs(lanes[i]))) {
                    if (t.outside++ == 0) t.firstOutside = argument;
                }
                const double ulps = error / (std::nextafter(std::fabs(exact[i]), 1.0e300) - std::fabs(exact[i]));
                if (ulps > t.worstUlps) {
                    t.worstUlps = ulps;
                    t.worstArgument = argument;
                }
            }
        }
    }
}

TEST(VectorLog, WithinItsBoundOfStdLogOnEveryArgumentAndEveryPath) {
    const std::vector<PathUnderTest> paths =
        wavelet_test::supportedInstances<Logarithms>(&wavelet::lanes::KernelTable::logarithms);
    ASSERT_FALSE(paths.empty());

    const std::uint32_t threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::vector<Tally>> tallies(threads, std::vector<Tally>(paths.size()));
    std::vector<std::thread> workers;
    for (std::uint32_t t = 0; t < threads; ++t)
        workers.emplace_back([&, t] { checkChunks(paths, threads, t, tallies[t]); });
    for (std::thread& w : workers) w.join();

    for (std::size_t k = 0; k < paths.size(); ++k) {
        Tally total;
        for (const std::vector<Tally>& perThread : tallies) {
            const Tally& t = perThread[k];
            if (t.outside > 0 && (total.outside == 0 || t.firstOutside < total.firstOutside))
                total.firstOutside = t.firstOutside;
            total.outside += t.outside;
            if (t.worstUlps > total.worstUlps) {
                total.worstUlps = t.worstUlps;
                total.worstArgument = t.worstArgument;
            }
        }
        const std::string& name = paths[k].path;
        std::printf("path %s: largest difference from std::log %.3g ulp, at the float 0x%08X\n", name.c_str(),
                    total.worstUlps, total.worstArgument);
        EXPECT_EQ(total.outside, 0u) << "path " << name << ": the bound fails first at the float 0x" << std::hex
                                     << total.firstOutside;
    }
}

}  // namespace
