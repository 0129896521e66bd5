// Run-wide set-up of the moving-window estimation, and the window count of a series.
// Index: PolynomialBasis(k, i) = t(i)^(k-1) at element (i-1)(order+1) + k, row index fastest.
// Precision: c and windowLength - 1 in double, t(i) rounded to float, each power rounded to float.
#include <cmath>
#include <cstdint>

#include "estimator/estimator.h"
#include "estimator/window_estimate.h"
#include "numeric/one_based.h"
#include "numeric/rounding.h"
#include "textio/trace.h"

namespace {

void fillPolynomialBasis(std::int32_t N, std::int32_t order, std::span<float> storage) {
    const numeric::OneBased basis(storage);
    const std::int64_t rows = order + 1;
    const double c = (static_cast<double>(N) + 1.0) * 0.5;
    const double span = static_cast<double>(N) - 1.0;
    for (std::int64_t k = 1; k <= rows; ++k) {
        for (std::int64_t i = 1; i <= N; ++i) {
            const float t = numeric::toFloat((static_cast<double>(i) - c) / span);
            basis((i - 1) * rows + k) = numeric::toFloat(std::pow(static_cast<double>(t), static_cast<double>(k - 1)));
        }
    }
}

// The smallest m >= 0 with 2^m >= N (N <= 2^30).
std::int32_t paddedExponentOf(std::int32_t N) {
    std::int32_t m = 0;
    std::int32_t n = 1;
    while (n < N) {
        ++m;
        n *= 2;
    }
    return m;
}

}  // namespace

std::int32_t levelCountOf(std::int32_t N) {
    const std::int32_t m = paddedExponentOf(N);
    const std::int32_t n = std::int32_t{1} << m;
    for (std::int32_t j = 1; j <= m; ++j) {
        if (coefficientsOverSamples(N, n, j) < 8) return j - 1;
    }
    return m;
}

void setUpEstimator(const RunParameters& params, Estimator& e) {
    textio::Frame frame;
    const std::int32_t N = params.windowLength;
    if (N > kLongestWindow) {
        // No power of two at or above N is a positive 32-bit integer: the analysis
        // buffer's size cannot be formed.
        textio::failAllocation(true, std::source_location::current());
    }
    if (params.trendOrder >= 2) {
        e.trendBuffer = textio::Buffer<float>(N);
        e.polynomialBasis = textio::Buffer<float>(static_cast<std::int64_t>(params.trendOrder + 1) * N);
        fillPolynomialBasis(N, params.trendOrder, e.polynomialBasis.span());
    }

    e.paddedExponent = paddedExponentOf(N);
    e.paddedLength = std::int32_t{1} << e.paddedExponent;
    e.levelCount = levelCountOf(N);

    e.windowBuffer = textio::Buffer<float>(N);
    e.analysisBuffer = textio::Buffer<float>(e.paddedLength);
    e.levelLogEnergy = textio::Buffer<float>(e.levelCount);
    e.levelAbscissa = textio::Buffer<float>(e.levelCount);
    float sum = 0.0f;
    for (std::int32_t j = 1; j <= e.levelCount; ++j) {
        e.levelAbscissa[static_cast<std::size_t>(j - 1)] = static_cast<float>(j);
        sum = numeric::toFloat(static_cast<double>(sum) + static_cast<double>(j));
    }
    e.abscissaMean = numeric::toFloat(static_cast<double>(sum) / static_cast<double>(e.levelCount));
    float spread = 0.0f;
    for (std::int32_t j = 1; j <= e.levelCount; ++j) {
        const double d = static_cast<double>(e.levelAbscissa[static_cast<std::size_t>(j - 1)]) -
                         static_cast<double>(e.abscissaMean);
        spread = numeric::toFloat(static_cast<double>(spread) + d * d);
    }
    e.abscissaSpread = spread;
}

std::int32_t windowCount(const RunParameters& params, std::int32_t sampleCount) {
    const double positions =
        static_cast<double>(static_cast<std::int64_t>(sampleCount) - params.windowLength) / params.windowShift + 1.0;
    return static_cast<std::int32_t>(positions);
}
