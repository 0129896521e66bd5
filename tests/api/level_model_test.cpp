// The level model of a sampled power-law process and the weighted fit of it: white noise gives
// every level the same energy and uncorrelated coefficients on every wavelet; coarse levels grow
// by the exponent; the fit finds the exponent of energies made from the model itself, says where
// the straight line cannot tell a path from a noise, and leaves out the levels with too few
// coefficients.
#include "api/level_model.h"
#include "api/level_uncertainty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using api::LevelModel;
using api::ProcessKind;

constexpr std::int32_t kCodes[] = {4, 6, 10, 20, 108, 114, 120};

TEST(LevelModel, WhiteNoiseIsFlatAndUncorrelatedOnEveryWavelet) {
    for (const std::int32_t code : kCodes) {
        const LevelModel& model = api::levelModel(code);
        for (std::int32_t j = 1; j <= 12; ++j) {
            const api::LevelValue v = model.at(ProcessKind::Noise, j, 0.0);  // fGn with H 0.5
            // the float taps are orthonormal to about 1e-7
            EXPECT_NEAR(v.log2Energy, 0.0, 1e-6) << "code " << code << ", level " << j;
            EXPECT_NEAR(v.factor, 1.0, 1e-10) << "code " << code << ", level " << j;
        }
    }
}

TEST(LevelModel, CoarseLevelsGrowByTheExponentAndFineOnesBend) {
    struct Case {
        ProcessKind kind;
        double beta;
        double finestShortfall;  // how far below beta the step from level 1 to 2 falls, at least
    };
    const Case cases[] = {
        {ProcessKind::Path, 1.4, 0.7}, {ProcessKind::Path, 2.0, 0.4}, {ProcessKind::Path, 2.6, 0.3},
        {ProcessKind::Noise, -0.6, 0.0}, {ProcessKind::Noise, 0.6, -0.1},
    };
    for (const std::int32_t code : {4, 20}) {
        const LevelModel& model = api::levelModel(code);
        for (const Case& c : cases) {
            const auto at = [&](std::int32_t j) { return model.at(c.kind, j, c.beta).log2Energy; };
            EXPECT_NEAR(at(8) - at(7), c.beta, 0.02) << "code " << code << ", beta " << c.beta;
            EXPECT_NEAR(at(11) - at(10), c.beta, 1e-12) << "beyond the tabulated levels";
            if (code == 4) {
                EXPECT_GT(c.beta - (at(2) - at(1)), c.finestShortfall) << "beta " << c.beta;
            }
        }
    }
}

// Energies that lie on the model at beta, offset by a constant (their bias comes later).
std::vector<float> energiesOf(const LevelModel& model, ProcessKind kind, double beta,
                              const std::vector<std::int32_t>& counts, double offset) {
    std::vector<float> energy;
    for (std::size_t k = 0; k < counts.size(); ++k)
        energy.push_back(static_cast<float>(offset + model.at(kind, static_cast<std::int32_t>(k + 1), beta).log2Energy));
    return energy;
}

TEST(ModelFit, FindsTheExponentOfEnergiesOnTheModel) {
    const std::vector<std::int32_t> counts{511, 254, 125, 61, 29, 13, 5};  // a window of 1024, 4 taps
    const LevelModel& model = api::levelModel(4);
    struct Case {
        ProcessKind kind;
        double beta;
        bool spansKinds;
    };
    // a path's interval spans its fit as one sampled at points and as one averaged over steps; a
    // noise's near beta = 1 spans the paths' too
    const Case cases[] = {{ProcessKind::Path, 1.4, true}, {ProcessKind::Path, 2.6, true},
                          {ProcessKind::Noise, -0.6, false}, {ProcessKind::Noise, 0.95, true},
                          {ProcessKind::AveragedPath, 1.4, true}, {ProcessKind::AveragedPath, 2.2, true}};
    for (const Case& c : cases) {
        std::vector<double> bias(counts.size()), variance(counts.size()), fitted(counts.size());
        // the bias of each level at the fitted exponent added back to the model, until it settles
        std::vector<float> energy = energiesOf(model, c.kind, c.beta, counts, 3.0);
        for (int pass = 0; pass < 6; ++pass) {
            api::modelFit(model, energy, counts, 2, 7, bias, variance, fitted);
            for (std::size_t k = 0; k < counts.size(); ++k)
                energy[k] = static_cast<float>(
                    3.0 + model.at(c.kind, static_cast<std::int32_t>(k + 1), c.beta).log2Energy + bias[k]);
        }
        const api::ModelFit fit = api::modelFit(model, energy, counts, 2, 7, bias, variance, fitted);
        EXPECT_EQ(fit.fit.levels, 6);
        EXPECT_EQ(fit.fit.first, 2);
        EXPECT_EQ(fit.fit.last, 7);
        EXPECT_EQ(fit.spansKinds, c.spansKinds) << "beta " << c.beta;
        EXPECT_LT(fit.low, c.beta);
        EXPECT_GT(fit.high, c.beta);
        if (c.kind == ProcessKind::AveragedPath) {  // fitted as a path sampled at points: it reads high
            EXPECT_GT(fit.fit.slope, c.beta + 0.02) << "beta " << c.beta;
            continue;
        }
        EXPECT_NEAR(fit.fit.slope, c.beta, 1e-4) << "beta " << c.beta;
        EXPECT_GT(fit.fit.fitQ, 0.999);
        EXPECT_LE(fit.low, fit.fit.slope - api::kIntervalZ * fit.fit.slopeStderr);
        EXPECT_GE(fit.high, fit.fit.slope + api::kIntervalZ * fit.fit.slopeStderr);
        EXPECT_TRUE(std::isnan(fitted[0]));
        for (std::size_t k = 1; k < counts.size(); ++k) EXPECT_NEAR(fitted[k], energy[k] - bias[k], 1e-5);  // float energies
        for (std::size_t k = 0; k < counts.size(); ++k) {
            EXPECT_LE(variance[k], 1.6 * api::log2MeanSquareVariance(counts[k]));
            EXPECT_GE(variance[k], api::log2MeanSquareVariance(counts[k]));
        }
    }
}

TEST(ModelFit, LevelsWithTooFewCoefficientsStayOut) {
    const std::vector<std::int32_t> counts{60, 28, 12, 4, 1, 0};
    const std::vector<float> energy{1.0f, 2.5f, 4.0f, 5.5f, std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::quiet_NaN()};
    std::vector<double> bias(6), variance(6), fitted(6);
    const api::ModelFit fit = api::modelFit(api::levelModel(4), energy, counts, 1, 6, bias, variance, fitted);
    EXPECT_EQ(fit.fit.levels, 4);
    EXPECT_EQ(fit.fit.last, 4);
    EXPECT_TRUE(std::isnan(bias[4]) && std::isnan(variance[5]) && std::isnan(fitted[4]) && std::isnan(fitted[5]));
    EXPECT_TRUE(std::isfinite(fit.fit.slope));

    const std::vector<std::int32_t> one{60, 1, 0};
    std::vector<double> b(3), v(3), f(3);
    const api::ModelFit none = api::modelFit(api::levelModel(4), std::vector<float>{1.0f, 2.0f, 3.0f}, one, 1, 3, b, v, f);
    EXPECT_TRUE(std::isnan(none.fit.slope) && std::isnan(none.low) && std::isnan(none.high));
    EXPECT_EQ(b[0], api::log2MeanSquareBias(60));  // no slope: the bias of independent coefficients
    EXPECT_TRUE(std::isnan(f[0]));
}

}  // namespace
