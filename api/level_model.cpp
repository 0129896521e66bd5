// The tables of the level model (see level_model.h): the cascade's autocorrelation made by
// convolving the taps' autocorrelations, each spread to its level, then at every grid point of H
// the process's covariance at every lag once and the sums over lags from it.
#include "api/level_model.h"

#include "wavelet/filter_tables.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>

namespace api {

namespace {

// (1 − 0.01) / 0.005 = 198, where adding 0.5 rounds against floating error, and the + 1 gives 199
// points for H = 0.005, 0.010, …, 0.995.
constexpr std::size_t kGridPoints = static_cast<std::size_t>((1.0 - 2.0 * kModelEdge) / kModelStep + 0.5) + 1;

// For H = 0.5, a noise has beta 0 and a path beta 2; hurstOf inverts exponentOf for the same kind.
double exponentOf(ProcessKind kind, double hurst) { return kind == ProcessKind::Noise ? 2.0 * hurst - 1.0 : 2.0 * hurst + 1.0; }
double hurstOf(ProcessKind kind, double beta) { return kind == ProcessKind::Noise ? (beta + 1.0) * 0.5 : (beta - 1.0) * 0.5; }

// Full convolution of a with b spread by `spread` (b's taps 0, spread, 2 spread, ...).
std::vector<double> convolveSpread(const std::vector<double>& a, const std::vector<double>& b, std::size_t spread) {
    std::vector<double> out(a.size() + (b.size() - 1) * spread, 0.0);
    for (std::size_t i = 0; i < b.size(); ++i)
        for (std::size_t k = 0; k < a.size(); ++k) out[k + i * spread] += b[i] * a[k];
    return out;
}

std::vector<double> autocorrelationOf(const std::vector<double>& f) {
    const std::size_t n = f.size();
    // The output is symmetric about index n − 1, the lag 0.
    std::vector<double> out(2 * n - 1, 0.0);  // index n - 1 + lag
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b) out[n - 1 + a - b] += f[a] * f[b];
    return out;
}

// r_j for lags 0, 1, ... (it is even) for j = 1..kModelLevels.
std::vector<std::vector<double>> cascadeAutocorrelations(std::span<const float> taps) {
    std::vector<double> h(taps.begin(), taps.end());
    std::vector<double> g(h.size());
    // The high-pass taps are h reversed with alternating signs.
    for (std::size_t k = 0; k < h.size(); ++k) g[k] = ((k % 2 == 0) ? 1.0 : -1.0) * h[h.size() - 1 - k];
    const std::vector<double> lowPass = autocorrelationOf(h);
    const std::vector<double> highPass = autocorrelationOf(g);
    std::vector<std::vector<double>> levels;
    std::vector<double> coarser{1.0};  // the low-pass cascade of the levels finer than j
    for (std::int32_t j = 1; j <= kModelLevels; ++j) {
        // Level j's filters are upsampled by 2^(j−1) and applied after the low-pass cascade of the
        // finer levels.
        const std::size_t spread = std::size_t{1} << (j - 1);
        const std::vector<double> full = convolveSpread(coarser, highPass, spread);
        // full has odd length, so full.size()/2 is lag 0; only lags 0 and up are kept, since the
        // function is even.
        levels.emplace_back(full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2), full.end());
        coarser = convolveSpread(coarser, lowPass, spread);
    }
    return levels;
}

}  // namespace

double lowestExponent(ProcessKind kind) { return exponentOf(kind, kModelEdge); }
double highestExponent(ProcessKind kind) { return exponentOf(kind, kModelEdge + kModelStep * (kGridPoints - 1)); }

LevelModel::LevelModel(std::int32_t code) {
    const std::span<const float> taps = filterTable(code);
    if (taps.empty()) throw std::invalid_argument("no filter table for code " + std::to_string(code));
    const std::vector<std::vector<double>> r = cascadeAutocorrelations(taps);
    // lagged reads the covariance up to shift + t, where shift reaches kCorrelationLags <<
    // kCorrelationLevels = 128 samples and t stays below the longest r_j (the last level's); the +
    // 2 leaves spare entries.
    const std::size_t longest = r.back().size() + (std::size_t{1} << kCorrelationLevels) * kCorrelationLags + 2;
    std::vector<double> logOf(longest + 1, 0.0), covariance(longest);
    // log t is computed once for every grid point; logOf[0] stays unused.
    for (std::size_t t = 1; t <= longest; ++t) logOf[t] = std::log(static_cast<double>(t));
    for (const ProcessKind kind : {ProcessKind::Path, ProcessKind::AveragedPath, ProcessKind::Noise}) {
        Table& table = tables_[static_cast<std::size_t>(kind)];
        for (auto& v : table.log2Energy) v.resize(kGridPoints);
        for (auto& v : table.factor) v.resize(kGridPoints);
        for (std::size_t i = 0; i < kGridPoints; ++i) {
            const double twoH = 2.0 * (kModelEdge + kModelStep * static_cast<double>(i));
            // |t + 1|^a - 2|t|^a + |t - 1|^a, for large t without the cancellation of its three terms
            const auto secondDifference = [&](std::size_t t, double a) {
                // At t = 0 the sum is 1 − 0 + 1; at t = 1 it is 2^a − 2 + 0.
                if (t == 0) return 2.0;
                if (t == 1) return std::exp2(a) - 2.0;
                const double x = 1.0 / static_cast<double>(t);
                // For t ≥ 2 the expression is t^a((1+1/t)^a − 1 + (1−1/t)^a − 1), evaluated with
                // expm1 and log1p so the small differences keep their digits.
                return std::exp(a * logOf[t]) * (std::expm1(a * std::log1p(x)) + std::expm1(a * std::log1p(-x)));
            };
            for (std::size_t t = 0; t < longest; ++t) {  // of samples t apart
                switch (kind) {
                // −|0|^(2H)/2 is 0, and std::exp(twoH · logOf[0]) would give 1, hence the explicit
                // case.
                case ProcessKind::Path: covariance[t] = t == 0 ? 0.0 : -0.5 * std::exp(twoH * logOf[t]); break;
                case ProcessKind::AveragedPath: covariance[t] = -0.5 * secondDifference(t, twoH + 2.0); break;
                case ProcessKind::Noise: covariance[t] = 0.5 * secondDifference(t, twoH); break;
                }
            }
            const auto lagged = [&](const std::vector<double>& rj, std::size_t shift) {  // sum over lags of r_j(t) K(t + shift)
                double sum = rj[0] * covariance[shift];
                for (std::size_t t = 1; t < rj.size(); ++t)
                    sum += rj[t] * (covariance[shift + t] + covariance[shift > t ? shift - t : t - shift]);
                return sum;
            };
            for (std::int32_t j = 1; j <= kModelLevels; ++j) {
                const auto& rj = r[static_cast<std::size_t>(j - 1)];
                const double variance = lagged(rj, 0);
                table.log2Energy[static_cast<std::size_t>(j - 1)][i] = std::log2(variance);
                // Correlation factors are only computed for levels 1..kCorrelationLevels.
                if (j > kCorrelationLevels) continue;
                double inflation = 1.0;
                for (std::int32_t m = 1; m <= kCorrelationLags; ++m) {
                    // Lag m between level j's coefficients is taken as m·2^j samples.
                    const double rho = lagged(rj, static_cast<std::size_t>(m) << j) / variance;
                    inflation += 2.0 * rho * rho;
                }
                table.factor[static_cast<std::size_t>(j - 1)][i] = inflation;
            }
        }
    }
}

LevelValue LevelModel::at(ProcessKind kind, std::int32_t j, double beta) const {
    const Table& table = tables_[static_cast<std::size_t>(kind)];
    // An exponent outside the grid reads the edge values.
    beta = std::clamp(beta, lowestExponent(kind), highestExponent(kind));
    const double position = (hurstOf(kind, beta) - kModelEdge) / kModelStep;
    // i is capped at kGridPoints − 2 so i + 1 exists; at the highest exponent, position 198 gives
    // i = 197 and t = 1.
    const std::size_t i = std::min(static_cast<std::size_t>(std::max(position, 0.0)), kGridPoints - 2);
    const double t = position - static_cast<double>(i);
    const auto read = [&](const std::vector<double>& v) { return v[i] + t * (v[i + 1] - v[i]); };
    // Beyond kModelLevels, the last table is used, and each extra level adds beta to the log2
    // energy and 1 to its slope.
    const auto& energy = table.log2Energy[static_cast<std::size_t>(std::min(j, kModelLevels) - 1)];
    const double beyond = static_cast<double>(std::max(0, j - kModelLevels));
    LevelValue value;
    value.log2Energy = read(energy) + beta * beyond;
    // dH/dbeta is 1/2 for both kinds, so the difference over one H step is divided by
    // 2·kModelStep; the slope is constant within a grid cell.
    value.slope = (energy[i + 1] - energy[i]) / (2.0 * kModelStep) + beyond;
    // Levels past kCorrelationLevels use the factor of the last level computed.
    value.factor = read(table.factor[static_cast<std::size_t>(std::min(j, kCorrelationLevels) - 1)]);
    return value;
}

const LevelModel& levelModel(std::int32_t code) {
    static std::mutex guard;
    static std::map<std::int32_t, std::unique_ptr<const LevelModel>> models;
    const std::lock_guard lock(guard);
    // models[code] makes an empty entry first; if the constructor throws, the entry stays empty
    // and the next call tries again.
    auto& model = models[code];
    // The lock is held while the model is built, so concurrent first calls build it once, and the
    // unique_ptr keeps the returned reference valid as the map grows.
    if (!model) model = std::make_unique<const LevelModel>(code);
    return *model;
}

}  // namespace api
