// Helpers of the bit-for-bit comparisons: every supported kernel path in turn, equality of
// float bits, and random test data of many shapes and scales.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "textio/kernel_path.h"

namespace reference_test {

// Runs body with each kernel path the processor has selected in turn, then restores the
// path in use. False (and the remaining paths skipped) once body has failed fatally.
template <class Body>
bool forEachPath(Body&& body) {
    const textio::KernelPath original = textio::kernelPath();
    bool ok = true;
    for (const textio::KernelPath path : textio::kKernelPaths) {
        if (!textio::selectKernelPath(path)) continue;
        SCOPED_TRACE("kernel path " + std::string(textio::kernelPathName(path)));
        body();
        if (::testing::Test::HasFatalFailure()) {
            ok = false;
            break;
        }
    }
    textio::selectKernelPath(original);
    return ok;
}

// Equal bit patterns at every position; a NaN matches any NaN (which of two NaN operands
// an addition passes on is not part of the arithmetic).
inline ::testing::AssertionResult sameBits(std::span<const float> got, std::span<const float> want) {
    if (got.size() != want.size()) {
        return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size();
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (std::isnan(got[i]) && std::isnan(want[i])) continue;
        if (std::bit_cast<std::uint32_t>(got[i]) != std::bit_cast<std::uint32_t>(want[i])) {
            return ::testing::AssertionFailure() << "index " << i << ": got " << got[i] << " (bits "
                                                 << ::testing::PrintToString(std::bit_cast<std::uint32_t>(got[i]))
                                                 << "), literal " << want[i] << " (bits "
                                                 << ::testing::PrintToString(std::bit_cast<std::uint32_t>(want[i]))
                                                 << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// A random walk, a white noise or their sum, at a scale between 2^-20 and 2^20.
inline std::vector<float> randomSeries(std::mt19937& rng, std::size_t count) {
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_int_distribution<int> exponent(-20, 20);
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    const int shape = kind(rng);
    const double scale = std::ldexp(1.0, exponent(rng));
    double level = 10.0 * step(rng);
    std::vector<float> values(count);
    for (float& v : values) {
        const double s = step(rng);
        level += s;
        v = static_cast<float>(scale * (shape == 0 ? level : shape == 1 ? s : level + 5.0 * s));
    }
    return values;
}

// A length between low and high, uniform in its logarithm.
inline std::int32_t logUniformLength(std::mt19937& rng, std::int32_t low, std::int32_t high) {
    std::uniform_real_distribution<double> u(std::log(static_cast<double>(low)), std::log(high + 1.0));
    const auto n = static_cast<std::int32_t>(std::exp(u(rng)));
    return n < low ? low : n > high ? high : n;
}

}  // namespace reference_test
