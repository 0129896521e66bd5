// Statistical sanity of the estimates on exact fractional Brownian motion: the program runs
// over seeded fBm series (16384 samples, window 1024, shift 1024, order 1) and the mean Hurst
// estimate per true H must sit where this estimator is known to put it. A level order turned
// round, or energies taken over the zero fill, move these means far outside the bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "program_run.h"
#include "tools/fbm/circulant_embedding.h"

namespace {

struct Moments {
    double mean = 0.0, sd = 0.0;
    int count = 0;
};

Moments hurstEstimates(double hurst, int seriesCount) {
    e2e::Sandbox box;
    std::string list;
    for (int s = 0; s < seriesCount; ++s) {
        const std::vector<double> path = fbm::fractionalBrownianMotion(hurst, 16384, static_cast<std::uint64_t>(1000 + 17 * s));
        std::string text;
        char line[40];
        for (double x : path) {
            std::snprintf(line, sizeof line, "%.9g\n", x);
            text += line;
        }
        const std::string name = "fbm" + std::to_string(s) + ".txt";
        box.writeFile(name, text);
        list += name + "\n";
    }
    box.writeFile("list", list);
    const e2e::RunResult run = box.run("1024\n1024\n0, 1\n1\n");
    EXPECT_EQ(run.exitStatus, 0) << run.err;

    std::vector<double> estimates;
    for (int s = 0; s < seriesCount; ++s) {
        const std::string rows =
            box.readFile("Quorvelantix/Quorvelantix_fbm" + std::to_string(s) + ".txt.dat");
        for (const std::string& row : e2e::splitCrlf(rows)) estimates.push_back(std::stod(row.substr(30, 15)));
    }
    Moments m;
    m.count = static_cast<int>(estimates.size());
    for (double h : estimates) m.mean += h;
    m.mean /= m.count;
    for (double h : estimates) m.sd += (h - m.mean) * (h - m.mean);
    m.sd = std::sqrt(m.sd / (m.count - 1));
    return m;
}

TEST(HurstStatistics, MeansOnExactFbmFollowTheKnownBias) {
    // Means measured for this estimator over 200 exact fBm windows of 1024 samples
    // (independent draws): the method is biased low, increasingly so above H = 0.6.
    struct Case {
        double hurst, knownMean;
    };
    const Case cases[] = {{0.3, 0.24}, {0.5, 0.46}, {0.7, 0.62}, {0.9, 0.67}};
    double previous = -1.0;
    for (const Case& c : cases) {
        const Moments m = hurstEstimates(c.hurst, 13);
        ASSERT_EQ(m.count, 13 * 16);
        std::printf("H %.1f: mean %.3f, sd %.3f over %d windows\n", c.hurst, m.mean, m.sd, m.count);
        // Five standard errors of the mean, plus 0.02 for the rounding of the known figures
        // and the different draws they were measured on.
        const double tolerance = 5.0 * m.sd / std::sqrt(m.count) + 0.02;
        EXPECT_NEAR(m.mean, c.knownMean, tolerance) << "H = " << c.hurst << ", sd " << m.sd;
        EXPECT_GT(m.sd, 0.02) << "estimates of independent windows must scatter";
        EXPECT_LT(m.sd, 0.2);
        EXPECT_GT(m.mean, previous) << "means must grow with H";
        previous = m.mean;
    }
}

}  // namespace
