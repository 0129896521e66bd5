// The window loop end to end: the built program runs on series written here, and every
// result row is compared byte for byte with a plain in-test computation of the same
// windows (trend routine, best wavelet, final decomposition, level energies, regression).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "console_text.h"
#include "program_run.h"
#include "textio/formats.h"
#include "trend/linear_trend.h"
#include "trend/orthogonal_trend.h"
#include "wavelet/best_wavelet.h"
#include "wavelet/filter.h"
#include "wavelet/pyramid.h"

namespace {

// Answers to the program's dialogue, in the order it asks for them: window length, shift, start
// time and time step on one line, then trend order. The defaults give windows of 100 samples every
// 50.
struct Answers {
    int window = 100;
    int shift = 50;
    float Tini = 0.0f;
    float Tstep = 1.0f;
    int order = 1;

    std::string text() const {
        char line[160];
        // %.9g prints each float with enough digits to read back unchanged, so the program and the
        // in-test computation see the same Tini and Tstep.
        std::snprintf(line, sizeof line, "%d\n%d\n%.9g, %.9g\n%d\n", window, shift, static_cast<double>(Tini),
                      static_cast<double>(Tstep), order);
        return line;
    }
};

// Series text that reads back as exactly these floats.
std::string seriesText(const std::vector<float>& values) {
    std::string text;
    char line[40];
    for (float v : values) {
        std::snprintf(line, sizeof line, "%.9g\n", static_cast<double>(v));
        text += line;
    }
    return text;
}

// Builds a cumulative sum of uniform steps in [-step, step) starting from offset, so even the
// first value is one step away. A fixed seed makes every series, and so every expected row,
// repeatable.
std::vector<float> randomWalk(int count, unsigned seed, float offset = 0.0f, float step = 1.0f) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> values;
    float x = offset;
    for (int i = 0; i < count; ++i) {
        x += step * uniform(engine);
        values.push_back(x);
    }
    return values;
}

struct Window {
    std::vector<float> detrended;  // padded length, zero-filled past the window
    int bestCode = 0;              // as FORD returned it
};

// Returns the smallest power of two not below the window: 100 gives 128, and 64 stays 64.
int paddedLengthOf(int window) {
    int n = 1;
    while (n < window) n *= 2;
    return n;
}

// The trend removal and the best-wavelet choice of one window, written out plainly.
Window analyseWindow(const float* samples, const Answers& a) {
    const int N = a.window;
    const int n = paddedLengthOf(N);
    Window w;
    w.detrended.assign(static_cast<std::size_t>(n), 0.0f);
    // The window fills the front of the padded buffer and the rest stays zero. head spans only the
    // real samples, so the trend is fitted and removed there alone.
    std::copy(samples, samples + N, w.detrended.begin());
    std::span<float> head(w.detrended.data(), static_cast<std::size_t>(N));
    if (a.order <= 1) {
        LTREND(head, N);
    } else {
        // rows is the number of basis columns per sample, the powers t^0 up to t^order.
        const int rows = a.order + 1;
        std::vector<float> basis(static_cast<std::size_t>(rows * N));
        for (int i = 1; i <= N; ++i) {
            // Time is centred and scaled to run from -0.5 at i = 1 to 0.5 at i = N. basis is
            // stored sample by sample, with each sample's powers adjacent.
            const float t = static_cast<float>((i - (N + 1) * 0.5) / (N - 1.0));
            for (int k = 1; k <= rows; ++k) {
                basis[static_cast<std::size_t>((i - 1) * rows + k - 1)] =
                    static_cast<float>(std::pow(static_cast<double>(t), k - 1));
            }
        }
        std::vector<float> trend(static_cast<std::size_t>(N));
        UNIORTSMOOTH(N, a.order, head, basis, trend);
        for (int i = 0; i < N; ++i) head[static_cast<std::size_t>(i)] -= trend[static_cast<std::size_t>(i)];
    }
    int levels = 0;
    while (N / (1 << (levels + 1)) >= 8) ++levels;
    // n is a power of two, so its trailing-zero count is its base-2 logarithm, for example 7 for
    // 128.
    FORD(w.detrended, N, n, std::countr_zero(static_cast<unsigned>(n)), 1, levels, w.bestCode);
    return w;
}

// The row of one window, as the result file must show it.
std::string expectedRow(const float* samples, int offset, const Answers& a) {
    const int N = a.window;
    const int n = paddedLengthOf(N);
    Window w = analyseWindow(samples, a);
    // Code 2 is mapped to 4 before the decomposition and the moment count. Code 4 then gives 2
    // moments, and code 112 gives (112 - 100) / 2 = 6.
    int code = w.bestCode == 2 ? 4 : w.bestCode;
    const int moments = code < 100 ? code / 2 : (code - 100) / 2;
    PWTSET(code);
    WT1(w.detrended, n, 1);

    const double ln2 = static_cast<double>(std::bit_cast<float>(0x3F317218u));
    std::vector<float> energy;
    // Uses the same level count as analyseWindow. Level j's coefficients start at n >> j, and only
    // the N >> j of them that come from real samples are summed. For N = 100 and n = 128 that is
    // 50 from index 64, 25 from 32 and 12 from 16.
    for (int j = 1; N / (1 << j) >= 8; ++j) {
        const int first = n >> j;
        const int count = N >> j;
        double s = 0.0;
        for (int i = first; i < first + count; ++i) {
            s += static_cast<double>(w.detrended[static_cast<std::size_t>(i)]) * w.detrended[static_cast<std::size_t>(i)];
        }
        // Takes the mean energy per coefficient as a base-2 logarithm. For an all-zero window
        // every sum is 0, the logs are minus infinity, and the regression below yields NaN.
        energy.push_back(static_cast<float>(std::log(s / count) / ln2));
    }
    // Computes the least-squares slope of the log energies against level numbers 1 to L; the Hurst
    // value is then (slope - 1) / 2.
    const double L = static_cast<double>(energy.size());
    const double xMean = (L + 1.0) / 2.0;
    double spread = 0.0, mean = 0.0, cov = 0.0;
    for (std::size_t j = 0; j < energy.size(); ++j) {
        const double x = static_cast<double>(j + 1);
        spread += (x - xMean) * (x - xMean);
        mean += energy[j];
    }
    mean /= L;
    for (std::size_t j = 0; j < energy.size(); ++j) cov += (energy[j] - mean) * (static_cast<double>(j + 1) - xMean);
    const float spectral = static_cast<float>(cov / spread);
    const float hurst = static_cast<float>((static_cast<double>(spectral) - 1.0) * 0.5);
    // The time mark is the window's last sample, counted from zero. Window 100 at offset 0 with
    // Tini 10 and Tstep 0.5 gives 10 + 99 * 0.5 = 59.5.
    const float time = static_cast<float>(static_cast<double>(N + offset - 1) * a.Tstep + a.Tini);
    // A row is three 15-character float fields followed by a 10-character integer, 55 characters
    // in all.
    return textio::floatField15(time) + textio::floatField15(spectral) + textio::floatField15(hurst) +
           textio::integerField(moments, 10);
}

std::vector<std::string> expectedRows(const std::vector<float>& series, const Answers& a) {
    std::vector<std::string> rows;
    // Only whole windows count. 1000 samples with window 100 and shift 40 give offsets 0 to 880,
    // which is 23 rows, the last ending at sample 980.
    for (std::size_t offset = 0; offset + static_cast<std::size_t>(a.window) <= series.size();
         offset += static_cast<std::size_t>(a.shift)) {
        rows.push_back(expectedRow(series.data() + offset, static_cast<int>(offset), a));
    }
    return rows;
}

struct SeriesRun {
    e2e::RunResult result;
    std::vector<std::string> rows;
};

// Each call builds its own sandbox, so files from earlier runs never mix in. The list file names
// the single series to read.
SeriesRun runOnSeries(const std::vector<float>& series, const Answers& a, const std::string& name = "s.dat") {
    e2e::Sandbox box;
    box.writeFile("list", name + "\n");
    box.writeFile(name, seriesText(series));
    SeriesRun run;
    run.result = box.run(a.text());
    // The result file is named after the series file with .dat appended, and its rows are split on
    // CRLF.
    run.rows = e2e::splitCrlf(box.readFile("Quorvelantix/Quorvelantix_" + name + ".dat"));
    return run;
}

TEST(Estimation, WindowPlanOfAThousandSamples) {
    struct Case {
        int shift, rows, lastSample;
    };
    // Each case gives the shift, the expected row count and the 1-based last sample of the final
    // window. The counts are 900/50 + 1 = 19, 900/30 + 1 = 31, 880/40 + 1 = 23 and 900/100 + 1 =
    // 10.
    const Case cases[] = {{50, 19, 1000}, {30, 31, 1000}, {40, 23, 980}, {100, 10, 1000}};
    const std::vector<float> series = randomWalk(1000, 7);
    for (const Case& c : cases) {
        Answers a;
        a.shift = c.shift;
        a.Tini = 10.0f;
        a.Tstep = 0.5f;
        const SeriesRun run = runOnSeries(series, a);
        ASSERT_EQ(run.result.exitStatus, 0) << run.result.err;
        ASSERT_EQ(run.rows.size(), static_cast<std::size_t>(c.rows)) << "shift " << c.shift;
        for (int k = 0; k < c.rows; ++k) {
            EXPECT_EQ(run.rows[static_cast<std::size_t>(k)].substr(0, 15),
                      textio::floatField15(10.0f + 0.5f * static_cast<float>(99 + k * c.shift)));
        }
        EXPECT_EQ(run.rows.back().substr(0, 15), textio::floatField15(10.0f + 0.5f * static_cast<float>(c.lastSample - 1)));
        EXPECT_EQ(run.rows, expectedRows(series, a)) << "shift " << c.shift;
        // The expected console text covers one series of 1000 samples, with one progress line per
        // row.
        const std::string console = e2e::openingText() + e2e::signalCountLine(1) + e2e::dialogueText() +
                                    e2e::seriesHeader("s.dat", 1000) + e2e::progressLines(c.rows);
        EXPECT_EQ(run.result.out, console);
    }
}

TEST(Estimation, SamplesPastTheLastWholeShiftAreNeverUsed) {
    Answers a;
    a.shift = 40;
    std::vector<float> series = randomWalk(1000, 11);
    const SeriesRun before = runOnSeries(series, a);
    // With shift 40 the last window ends at sample 980, so overwriting samples 980 to 999 must
    // leave every row unchanged.
    for (std::size_t i = 980; i < 1000; ++i) series[i] = 1e30f;
    const SeriesRun after = runOnSeries(series, a);
    ASSERT_EQ(before.rows.size(), 23u);
    EXPECT_EQ(before.rows, after.rows);
}

TEST(Estimation, SeriesOfExactlyOneWindowAndWindowsThatDoNotOverlap) {
    Answers a;
    a.window = 128;
    a.shift = 128;
    a.Tini = -6000.0f;
    // 389 samples hold three windows of 128, with 5 samples left over.
    const std::vector<float> series = randomWalk(128 * 3 + 5, 3);
    const SeriesRun whole = runOnSeries(series, a);
    ASSERT_EQ(whole.rows.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // Each window alone, as a series of exactly the window length, gives the same
        // exponents; only the time mark moves.
        const std::vector<float> alone(series.begin() + k * 128, series.begin() + (k + 1) * 128);
        const SeriesRun single = runOnSeries(alone, a);
        ASSERT_EQ(single.rows.size(), 1u);
        // A lone window's time mark is Tini + 127.
        EXPECT_EQ(single.rows[0].substr(0, 15), textio::floatField15(-6000.0f + 127.0f));
        // After the first 15 characters, only the exponents and the moment count remain to
        // compare.
        EXPECT_EQ(single.rows[0].substr(15), whole.rows[static_cast<std::size_t>(k)].substr(15));
    }
}

TEST(Estimation, EveryTrendOrderUsesItsRoutine) {
    // A level far from zero makes the polynomial fit's rounding at the series' scale show
    // in the residuals, so order 1 through the line formula and order 1 through the
    // orthogonal fit give visibly different rows.
    const std::vector<float> series = randomWalk(400, 5, 1000.0f, 0.01f);
    for (int order = 1; order <= 10; ++order) {
        Answers a;
        a.window = 128;
        a.shift = 16;
        a.order = order;
        const SeriesRun run = runOnSeries(series, a);
        ASSERT_EQ(run.result.exitStatus, 0) << run.result.err;
        EXPECT_EQ(run.rows, expectedRows(series, a)) << "order " << order;
    }
    // The comparison above can tell the two routines apart at order 1.
    Answers a;
    a.window = 128;
    a.shift = 16;
    const std::vector<std::string> line = expectedRows(series, a);
    std::vector<std::string> viaFit;
    const int N = a.window;
    // Repeats the order-1 fit through the orthogonal routine by hand, for every window the line
    // formula saw.
    for (std::size_t offset = 0; offset + static_cast<std::size_t>(N) <= series.size(); offset += 16) {
        std::vector<float> y(series.begin() + static_cast<long>(offset), series.begin() + static_cast<long>(offset) + N);
        std::vector<float> basis(static_cast<std::size_t>(2 * N)), trend(static_cast<std::size_t>(N));
        for (int i = 1; i <= N; ++i) {
            // Basis columns are 1 and t, laid out as in analyseWindow.
            basis[static_cast<std::size_t>((i - 1) * 2)] = 1.0f;
            basis[static_cast<std::size_t>((i - 1) * 2 + 1)] = static_cast<float>((i - (N + 1) * 0.5) / (N - 1.0));
        }
        UNIORTSMOOTH(N, 1, y, basis, trend);
        std::vector<float> r(static_cast<std::size_t>(N));
        for (int i = 0; i < N; ++i) r[static_cast<std::size_t>(i)] = y[static_cast<std::size_t>(i)] - trend[static_cast<std::size_t>(i)];
        Answers flat = a;
        flat.order = 1;
        std::vector<float> copy = r;
        // The residuals go through expectedRow with order 1, so the line formula runs once more on
        // them before the wavelet step. Only the part after the time mark is kept.
        viaFit.push_back(expectedRow(copy.data(), static_cast<int>(offset), flat).substr(15));
    }
    int differing = 0;
    // Each window whose exponents differ adds one to the count.
    for (std::size_t k = 0; k < line.size(); ++k) differing += line[k].substr(15) != viaFit[k];
    EXPECT_GT(differing, 0);
}

// Finds a window (random blocks or random walks, padded to a series of one window) for
// which FORD returns the given code.
std::vector<float> windowChoosing(int code, const Answers& a) {
    std::mt19937 engine(1234);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    for (int attempt = 0; attempt < 20000; ++attempt) {
        std::vector<float> w(static_cast<std::size_t>(a.window));
        float level = 0.0f;
        // block cycles through 1, 2, 4 and 8, so for code 2 the steps last 8, 16, 32 or 64
        // samples.
        const int block = 1 << (attempt % 4);
        for (int i = 0; i < a.window; ++i) {
            if (code == 2) {
                // Code 2 gets piecewise-constant levels. Any other code gets a random walk with
                // added noise of amplitude 0, 1 or 2, depending on the attempt.
                if (i % (8 * block) == 0) level = 100.0f * uniform(engine);
                w[static_cast<std::size_t>(i)] = level;
            } else {
                level += uniform(engine);
                w[static_cast<std::size_t>(i)] = level + static_cast<float>(attempt % 3) * uniform(engine);
            }
        }
        // The fixed seed makes the search, and the window it returns, the same on every run.
        if (analyseWindow(w.data(), a).bestCode == code) return w;
    }
    // After 20000 failed attempts the test is marked failed and an empty window is returned, which
    // the caller's ASSERT_FALSE stops on.
    ADD_FAILURE() << "no window found for code " << code;
    return {};
}

TEST(Estimation, HaarChoiceIsReportedAsTwoMomentsAndEstimatedWithTheFourTapFilter) {
    Answers a;
    a.window = 64;
    a.shift = 64;
    for (int code : {2, 112}) {
        const std::vector<float> series = windowChoosing(code, a);
        ASSERT_FALSE(series.empty());
        const SeriesRun run = runOnSeries(series, a);
        ASSERT_EQ(run.rows.size(), 1u);
        // substr(45) is the 10-character moment field: code 2 must report 2 moments and code 112
        // must report 6.
        EXPECT_EQ(run.rows[0].substr(45), textio::integerField(code == 2 ? 2 : 6, 10)) << "code " << code;
        EXPECT_EQ(run.rows, expectedRows(series, a)) << "code " << code;
    }
}

TEST(Estimation, AnExactLineGivesNonFiniteExponentsAndTheRunGoesOn) {
    Answers a;
    a.window = 64;
    a.shift = 64;
    std::vector<float> series;
    for (int i = 0; i < 64; ++i) series.push_back(3.0f);  // constant: every residual is exactly 0
    const std::vector<float> more = randomWalk(64, 9);
    series.insert(series.end(), more.begin(), more.end());
    const SeriesRun run = runOnSeries(series, a);
    ASSERT_EQ(run.result.exitStatus, 0);
    // The random walk in the second window still gives a row, so one non-finite window does not
    // stop the series.
    ASSERT_EQ(run.rows.size(), 2u);
    // The row keeps its full 55 characters even when both exponents are NaN.
    EXPECT_EQ(run.rows[0].size(), 55u);
    // The spectral and Hurst fields each show NaN right-aligned in 15 characters.
    EXPECT_EQ(run.rows[0].substr(15, 30), std::string(12, ' ') + "NaN" + std::string(12, ' ') + "NaN");
    EXPECT_EQ(run.rows, expectedRows(series, a));
}

}  // namespace
