// The rough logarithm of the entropy bounds against std::log, on every kernel path this
// processor has: |R(x) - ln x| <= kRoughLogBound for every square x = w^2 of a nonzero float.
// Its error depends on the reduced argument of x alone, and the squares of the 2^23 floats
// in [1, 2) give every reduced argument that any float's square has; the exponent's part is
// checked at the ends of the range, with a sample of the arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tests/wavelet/lane_paths.h"
#include "wavelet/lane_kernels.h"

namespace {

using Logarithms = void (*)(const double*, std::int64_t, double*);

TEST(RoughLog, WithinItsBoundOnTheSquareOfEveryFloatAndEveryPath) {
    const auto paths = wavelet_test::supportedInstances<Logarithms>(&wavelet::lanes::KernelTable::roughLogarithms);
    ASSERT_FALSE(paths.empty());
    // Squares of every float in [1, 2) times 2^0; a sample of them (every 61st) times the
    // smallest and the largest squares' powers of two, a subnormal float's and more.
    const int scales[] = {0, -298, -252, -2, 2, 128, 254};
    std::vector<double> x;
    for (const int scale : scales) {
        const std::uint32_t step = scale == 0 ? 1 : 61;
        for (std::uint32_t bits = 0x3F800000u; bits < 0x40000000u; bits += step) {
            const double w = std::bit_cast<float>(bits);
            x.push_back(std::ldexp(w * w, scale));
        }
    }
    std::vector<double> exact(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) exact[i] = std::log(x[i]);
    std::vector<double> rough(x.size());
    for (const auto& path : paths) {
        path.kernel(x.data(), static_cast<std::int64_t>(x.size()), rough.data());
        double worst = 0.0;
        std::size_t outside = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double error = std::fabs(rough[i] - exact[i]);
            worst = std::max(worst, error);
            if (!(error <= wavelet::lanes::kRoughLogBound)) ++outside;
        }
        std::printf("path %s: largest difference from std::log %.3g (bound %.3g)\n", path.path.c_str(), worst,
                    wavelet::lanes::kRoughLogBound);
        EXPECT_EQ(outside, 0u) << "path " << path.path;
    }
}

}  // namespace
