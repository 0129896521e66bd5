// The bias, variance and weighted fits of the level energies (see level_uncertainty.h). Digamma,
// trigamma and the incomplete gamma function are Boost.Math's (header-only). The straight line is
// the closed form on sums centred at the weighted mean level; the fit of the sampled process
// takes Gauss-Newton steps, each that closed form on the model's slopes by beta.
#include "api/level_uncertainty.h"

#include <boost/math/special_functions/digamma.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/special_functions/trigamma.hpp>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace api {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Boost's special functions evaluated in double (by default they promote a double to long double,
// a third of the weighted fit's time, for no digit that survives the float energies).
using InDouble = boost::math::policies::policy<boost::math::policies::promote_double<false>>;

// The bias and variance of log2 of a mean square over `count` coefficients, or over as many
// independent ones as `count` correlated ones are worth (not a whole number then).
double biasOver(double count) {
    const double half = 0.5 * count;
    return boost::math::digamma(half, InDouble{}) / std::numbers::ln2 - std::log2(half);
}
double varianceOver(double count) {
    return boost::math::trigamma(0.5 * count, InDouble{}) / (std::numbers::ln2 * std::numbers::ln2);
}

}  // namespace

double log2MeanSquareBias(std::int32_t count) { return count < 1 ? kNaN : biasOver(static_cast<double>(count)); }

double log2MeanSquareVariance(std::int32_t count) { return count < 1 ? kNaN : varianceOver(static_cast<double>(count)); }

double chiSquareUpperTail(double statistic, double degrees) {
    if (!std::isfinite(statistic) || !(degrees >= 1.0)) return kNaN;
    if (statistic <= 0.0) return 1.0;
    try {
        return boost::math::gamma_q(0.5 * degrees, 0.5 * statistic);
    } catch (const std::exception&) {  // Boost's evaluation error: no probability to give
        return kNaN;
    }
}

WeightedFit weightedFit(std::span<const float> log2Energy, std::span<const std::int32_t> counts, std::int32_t first,
                        std::int32_t last) {
    WeightedFit fit{kNaN, kNaN, kNaN, 0, 0, 0};
    const auto entering = [&](std::int32_t j) { return counts[static_cast<std::size_t>(j - 1)] >= kFewestCoefficients; };
    const auto weight = [&](std::int32_t j) { return 1.0 / log2MeanSquareVariance(counts[static_cast<std::size_t>(j - 1)]); };
    const auto y = [&](std::int32_t j) {
        const auto k = static_cast<std::size_t>(j - 1);
        return static_cast<double>(log2Energy[k]) - log2MeanSquareBias(counts[k]);
    };
    double s = 0.0, sx = 0.0, sy = 0.0;
    for (std::int32_t j = first; j <= last; ++j) {
        if (!entering(j)) continue;
        const double w = weight(j);
        s += w;
        sx += w * j;
        sy += w * y(j);
        ++fit.levels;
        if (fit.first == 0) fit.first = j;
        fit.last = j;
    }
    if (fit.levels < 2) return fit;
    const double xMean = sx / s;
    const double yMean = sy / s;
    double sxx = 0.0, sxy = 0.0;
    for (std::int32_t j = first; j <= last; ++j) {
        if (!entering(j)) continue;
        const double w = weight(j);
        sxx += w * (j - xMean) * (j - xMean);
        sxy += w * (j - xMean) * (y(j) - yMean);
    }
    fit.slope = sxy / sxx;
    fit.slopeStderr = std::sqrt(1.0 / sxx);
    if (fit.levels < 3) return fit;
    double chiSquare = 0.0;
    for (std::int32_t j = first; j <= last; ++j) {
        if (!entering(j)) continue;
        const double e = y(j) - yMean - fit.slope * (j - xMean);
        chiSquare += weight(j) * e * e;
    }
    fit.fitQ = chiSquareUpperTail(chiSquare, fit.levels - 2.0);
    fit.slopeStderr *= std::sqrt(std::max(1.0, chiSquare / (fit.levels - 2.0)));
    return fit;
}

namespace {

struct KindFit {
    double beta;
    double stderr_;
    double fitQ;
    double offset;  // c
};

// Gauss-Newton for beta in one kind of process over the levels `entering`, from `start`.
KindFit fitKind(const LevelModel& model, ProcessKind kind, std::span<const float> log2Energy,
                std::span<const std::int32_t> counts, std::span<const std::int32_t> entering, double start) {
    constexpr int kMostSteps = 60;
    constexpr double kSettled = 1e-10;
    const double lowest = lowestExponent(kind), highest = highestExponent(kind);
    double beta = std::clamp(start, lowest, highest);
    double sdd = 0.0, chiSquare = 0.0, offset = 0.0;
    const std::size_t n = entering.size();
    std::vector<double> residual(n), weight(n), slope(n);  // of each entering level at this beta
    for (int step = 0;; ++step) {
        double s = 0.0, sd = 0.0, sr = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const auto k = static_cast<std::size_t>(entering[i] - 1);
            const LevelValue v = model.at(kind, entering[i], beta);
            const double effective = static_cast<double>(counts[k]) / v.factor;
            residual[i] = static_cast<double>(log2Energy[k]) - biasOver(effective) - v.log2Energy;
            weight[i] = 1.0 / varianceOver(effective);
            slope[i] = v.slope;
            s += weight[i];
            sd += weight[i] * slope[i];
            sr += weight[i] * residual[i];
        }
        const double dMean = sd / s, rMean = sr / s;
        double sdr = 0.0;
        sdd = 0.0;
        chiSquare = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            sdd += weight[i] * (slope[i] - dMean) * (slope[i] - dMean);
            sdr += weight[i] * (slope[i] - dMean) * (residual[i] - rMean);
            chiSquare += weight[i] * (residual[i] - rMean) * (residual[i] - rMean);
        }
        offset = rMean;
        const double next = std::clamp(beta + sdr / sdd, lowest, highest);
        if (!std::isfinite(next) || std::abs(next - beta) <= kSettled || step == kMostSteps) break;
        beta = next;
    }
    const auto levels = static_cast<double>(entering.size());
    KindFit fit{beta, std::sqrt(1.0 / sdd), kNaN, offset};
    if (levels >= 3.0) {
        fit.fitQ = chiSquareUpperTail(chiSquare, levels - 2.0);
        fit.stderr_ *= std::sqrt(std::max(1.0, chiSquare / (levels - 2.0)));
    }
    return fit;
}

}  // namespace

ModelFit modelFit(const LevelModel& model, std::span<const float> log2Energy, std::span<const std::int32_t> counts,
                  std::int32_t first, std::int32_t last, std::span<double> bias, std::span<double> variance,
                  std::span<double> fitted) {
    const WeightedFit line = weightedFit(log2Energy, counts, first, last);
    ModelFit result{line, kNaN, kNaN, false};
    std::fill(fitted.begin(), fitted.end(), kNaN);
    const auto fill = [&](const LevelModel* m, ProcessKind kind, double beta) {
        for (std::size_t k = 0; k < counts.size(); ++k) {
            const bool enters = counts[k] >= kFewestCoefficients;
            const double factor = m ? m->at(kind, static_cast<std::int32_t>(k + 1), beta).factor : 1.0;
            bias[k] = enters ? biasOver(counts[k] / factor) : kNaN;
            variance[k] = enters ? varianceOver(counts[k] / factor) : kNaN;
        }
    };
    if (line.levels < 2 || !std::isfinite(line.slope)) {
        fill(nullptr, ProcessKind::Path, 0.0);
        return result;
    }
    std::vector<std::int32_t> entering;
    for (std::int32_t j = line.first; j <= line.last; ++j)
        if (counts[static_cast<std::size_t>(j - 1)] >= kFewestCoefficients) entering.push_back(j);
    const ProcessKind kind = line.slope > 1.0 ? ProcessKind::Path : ProcessKind::Noise;
    const KindFit fit = fitKind(model, kind, log2Energy, counts, entering, line.slope);
    result.fit.slope = fit.beta;
    result.fit.slopeStderr = fit.stderr_;
    result.fit.fitQ = fit.fitQ;
    result.low = fit.beta - kIntervalZ * fit.stderr_;
    result.high = fit.beta + kIntervalZ * fit.stderr_;
    // the kinds the levels cannot tell from the one fitted: a path sampled at points or averaged
    // over each step, and near beta = 1 (where the line's interval reaches it) a path or a noise
    const bool nearOne = std::abs(line.slope - 1.0) < kIntervalZ * line.slopeStderr;
    for (const ProcessKind other : {ProcessKind::AveragedPath, ProcessKind::Path, ProcessKind::Noise}) {
        const bool otherIsPath = other != ProcessKind::Noise;
        if (other == kind || (otherIsPath != (kind != ProcessKind::Noise) && !nearOne)) continue;
        const KindFit also = fitKind(model, other, log2Energy, counts, entering, line.slope);
        result.low = std::min(result.low, also.beta - kIntervalZ * also.stderr_);
        result.high = std::max(result.high, also.beta + kIntervalZ * also.stderr_);
        result.spansKinds = true;
        result.fit.fitQ = std::max(result.fit.fitQ, also.fitQ);  // the levels lie on one of the kinds
    }
    fill(&model, kind, fit.beta);
    for (const std::int32_t j : entering)
        fitted[static_cast<std::size_t>(j - 1)] = fit.offset + model.at(kind, j, fit.beta).log2Energy;
    return result;
}

LevelSpan autoLevels(std::span<const std::int32_t> counts) {
    const auto levels = static_cast<std::int32_t>(counts.size());
    return {std::clamp(kOnsetLevel, 1, std::max(1, levels - kFewestTrustedLevels + 1)), levels};
}

bool trustedFit(const WeightedFit& fit) {
    return fit.levels >= kFewestTrustedLevels && std::isfinite(fit.slope) && std::isfinite(fit.slopeStderr) &&
           fit.fitQ >= kTrustedQ;
}

double plainSlopeStderr(std::span<const std::int32_t> counts) {
    const auto m = static_cast<double>(counts.size());
    const double xMean = (m + 1.0) * 0.5;
    double sxx = 0.0, variance = 0.0;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        const double d = static_cast<double>(k + 1) - xMean;
        sxx += d * d;
        variance += d * d * log2MeanSquareVariance(counts[k]);
    }
    return std::sqrt(variance) / sxx;
}

}  // namespace api
