// Sharing the windows of a series among threads: the QX_THREADS values that set the count,
// the batch sizes, and the worker pool, whose analyses equal the main thread's bit for bit
// and come back in the order the batches were handed over.
#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <random>
#include <vector>

#include "estimator/estimator.h"
#include "estimator/thread_count.h"
#include "estimator/window_analysis.h"
#include "estimator/window_batches.h"
#include "driver/window_workers.h"

namespace {

// Each case pairs a text with the count expected from it. The whole-number texts, including one
// with leading zeros, give their value. Anything larger than 4096, however many digits, gives
// kMostThreads. Zero, an empty text, signs, decimals, blanks on either side, words and hex give no
// count.
TEST(ThreadCount, WholeNumbersFromOneUpSetTheCount) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> count;
    };
    const Case cases[] = {
        {"1", 1},          {"2", 2},           {"0064", 64},     {"4096", 4096},  {"4097", kMostThreads},
        {"99999999999999999999999", kMostThreads}, {"0", std::nullopt}, {"", std::nullopt},
        {"-1", std::nullopt}, {"+2", std::nullopt}, {"2.0", std::nullopt}, {" 2", std::nullopt},
        {"2 ", std::nullopt}, {"two", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(threadCountNamed(c.text), c.count) << '"' << c.text << '"';
}

// Per-batch sizes shrink as windows grow: 64 samples give 128, 256 give 32, 8192 give 1. With few
// windows the size drops so every thread still gets work, e.g. 137 windows over 2 threads give 18
// rather than 128. The size never falls below 1.
TEST(WindowBatches, SizeFollowsTheWindowAndLeavesWorkForEveryThread) {
    struct Case {
        std::int64_t window, windows, threads;
        std::int32_t perBatch;
    };
    const Case cases[] = {
        {64, 1000000, 2, 128},  {256, 1000000, 2, 32}, {1024, 1000000, 64, 8}, {8192, 1000000, 2, 1},
        {1 << 30, 5, 8, 1},     {64, 137, 2, 18},      {64, 1, 2, 1},          {1024, 20, 2, 3},
        {64, 100000, 1, 128},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowsPerBatch(c.window, c.windows, c.threads), c.perBatch)
            << c.window << " " << c.windows << " " << c.threads;
        // Whatever the window count, no expected size passes the cap that depends on the window
        // length alone.
        EXPECT_LE(c.perBatch, mostWindowsPerBatch(c.window));
    }
}

RunParameters params(std::int32_t window, std::int32_t order) {
    RunParameters p;
    p.windowLength = window;
    p.windowShift = 1;
    p.Tini = 0.0f;
    p.Tstep = 1.0f;
    p.trendOrder = order;
    return p;
}

// The exponent is compared through its bits, so the match is bit for bit: two NaNs with the same
// bits count as equal, and +0 and -0 do not.
bool sameAnalysis(const WindowAnalysis& a, const WindowAnalysis& b) {
    return a.bestCode == b.bestCode && a.decompositionCode == b.decompositionCode &&
           a.vanishingMoments == b.vanishingMoments &&
           std::bit_cast<std::uint32_t>(a.spectralExponent) == std::bit_cast<std::uint32_t>(b.spectralExponent);
}

TEST(WindowWorkers, BatchesComeBackInOrderWithTheMainThreadsAnalyses) {
    std::mt19937 rng(5);
    std::normal_distribution<float> step(0.0f, 1.0f);
    std::vector<float> walk(3000);
    float level = 0.0f;
    // The fixed seed makes the walk the same on every run.
    for (float& v : walk) v = level += step(rng);

    for (const auto& [window, order] : {std::pair{64, 1}, std::pair{256, 5}}) {
        const RunParameters p = params(window, order);
        Estimator main;
        setUpEstimator(p, main);
        // With a shift of 1 there is one window per start position, e.g. 3000 - 64 + 1 = 2937
        // windows.
        const auto windows = static_cast<std::int32_t>(walk.size()) - window + 1;
        std::vector<WindowAnalysis> want;
        for (std::int32_t k = 0; k < windows; ++k)
            want.push_back(analyseWindow(main, p, std::span<const float>(walk).subspan(static_cast<std::size_t>(k))));

        for (const std::int32_t threads : {2, 3, 8}) {
            SCOPED_TRACE("window " + std::to_string(window) + ", " + std::to_string(threads) + " threads");
            WindowWorkers workers(p, threads);
            // The thread count includes the calling thread, so the pool starts one fewer worker.
            ASSERT_EQ(workers.workerCount(), threads - 1);
            const std::int32_t perBatch = windowsPerBatch(window, windows, threads);
            std::int32_t next = 0;
            std::int32_t checked = 0;
            while (checked < windows) {
                // Hand over as many batches as there is room for, then take the oldest back.
                while (next < windows) {
                    WindowBatch* batch = workers.freeBatch();
                    // Null means every batch is out; stop handing over and take one back.
                    if (batch == nullptr) break;
                    batch->first = next;
                    // The fill counts from the batch's own count, so a batch from freeBatch must
                    // come with count 0.
                    for (; batch->count < perBatch && next < windows; ++batch->count, ++next) {
                        const auto from = walk.begin() + next;
                        std::copy(from, from + window, batch->window(batch->count, window).begin());
                    }
                    workers.submit(batch);
                }
                ASSERT_NE(workers.oldest(), nullptr);
                WindowBatch& done = workers.awaitOldest(main);
                // The oldest batch must start where checking stopped, which proves batches return
                // in the order they were handed over.
                ASSERT_EQ(done.first, checked);
                ASSERT_EQ(done.analysed, done.count);
                for (std::int32_t i = 0; i < done.count; ++i)
                    EXPECT_TRUE(sameAnalysis(done.results[static_cast<std::size_t>(i)],
                                             want[static_cast<std::size_t>(checked + i)]))
                        << "window " << checked + i;
                checked += done.count;
                // Releasing the batch returns it to the free ones, so the loop above can hand it
                // out again.
                workers.release(&done);
            }
            // Once every window has been checked, no batch may still be outstanding.
            EXPECT_EQ(workers.oldest(), nullptr);
        }
    }
}

TEST(WindowWorkers, OneThreadStartsNoWorker) {
    const WindowWorkers workers(params(64, 1), 1);
    EXPECT_EQ(workers.workerCount(), 0);
}

}  // namespace
