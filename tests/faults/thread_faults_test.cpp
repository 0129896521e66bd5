// Faults met while the windows of a series are shared among threads: the run ends, or goes
// on, exactly as with one thread (the same console text, standard error, exit status and
// result files), because the main thread reports every failure in its place.
//   - a series file that shrinks after it was counted: a read ahead meets the end of the
//     data; the main thread reads that window again in its place and ends with 24 there;
//   - a worker that cannot obtain its work blocks: its window is analysed again on the main
//     thread, and the worker retires;
//   - an address-space limit that leaves room for few threads: fewer workers;
//   - SIGINT or SIGTERM in the middle of a series: the process ends with its workers, the
//     result file holds whole rows of the run, the one finished before is complete.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "child_process.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;

using e2e::RunResult;
using e2e::Sandbox;
using namespace faults;

struct Outcome {
    RunResult run;
    std::string rows;
};

const std::string kResult = "Quorvelantix/Quorvelantix_big.dat.dat";

void expectSame(const Outcome& got, const Outcome& want) {
    EXPECT_EQ(got.run.exitStatus, want.run.exitStatus);
    EXPECT_EQ(got.run.signal, want.run.signal);
    EXPECT_EQ(got.run.out, want.run.out);
    EXPECT_EQ(got.run.err, want.run.err);
    EXPECT_EQ(got.rows, want.rows);
}

// The series is cut to its first cutBytes bytes (at a line end) once its result file
// exists, that is once the program has counted its samples and rewound it.
Outcome runShrinking(const Sandbox& box, const std::string& series, std::size_t cutBytes, const char* threads) {
    const e2e::ScopedEnvironment setting("QX_THREADS", threads);
    box.writeFile("big.dat", series);
    fs::remove_all(box.path("Quorvelantix"));
    ChildOptions options;
    options.input = "1024\n1\n0 1\n1\n";
    options.directory = box.root();
    Child child(options);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!box.exists(kResult) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    fs::resize_file(box.path("big.dat"), cutBytes);
    Outcome o;
    o.run = child.wait();
    o.rows = box.readFile(kResult);
    return o;
}

TEST(ThreadFaults, ASeriesThatShrinksWhileItIsReadEndsInItsPlace) {
    if (const std::string why = whyNotHere(); !why.empty()) GTEST_SKIP() << why;
    if (std::getenv("QX_PROGRAM_UNDER_VALGRIND") != nullptr) GTEST_SKIP() << "the program runs under valgrind";
    Sandbox box;
    box.writeFile("list", "big.dat\n");
    const std::string series = e2e::sampleLines(200000, 31);
    // Past the first block the program reads (64 KiB), far behind what it reaches in a second.
    const std::size_t cut = series.find('\n', 150000) + 1;
    const Outcome want = runShrinking(box, series, cut, "1");
    ASSERT_NE(want.run.exitStatus, 0) << "the run read to the end before the series was cut";
    EXPECT_EQ(want.run.err.substr(0, want.run.err.find('\n')),
              "quorvelantix: severe (24): end-of-file during read, unit 1, file big.dat");
    for (const char* threads : {"2", "8"}) {
        SCOPED_TRACE(std::string("QX_THREADS=") + threads);
        expectSame(runShrinking(box, series, cut, threads), want);
    }
}

Outcome runPlain(const Sandbox& box, const char* threads, const ChildOptions& base) {
    const e2e::ScopedEnvironment setting("QX_THREADS", threads);
    fs::remove_all(box.path("Quorvelantix"));
    Outcome o;
    o.run = Child(base).wait();
    o.rows = box.readFile(kResult);
    return o;
}

// One series of samples random-walk samples in the sandbox, run with the answers.
ChildOptions oneSeries(const Sandbox& box, int samples, unsigned seed, const std::string& answers) {
    box.writeFile("list", "big.dat\n");
    box.writeFile("big.dat", e2e::sampleLines(samples, seed));
    ChildOptions options;
    options.input = answers;
    options.directory = box.root();
    return options;
}

TEST(ThreadFaults, AWorkerWithoutItsWorkBlocksLeavesItsWindowsToTheMainThread) {
    if (const std::string why = whyNotHere(); !why.empty()) GTEST_SKIP() << why;
    if (const std::string why = whyNotWithTools(); !why.empty()) GTEST_SKIP() << why;
    Sandbox box;
    const ChildOptions options = oneSeries(box, 3000, 32, "64\n1\n0 1\n1\n");
    const Outcome want = runPlain(box, "1", options);
    ASSERT_EQ(want.run.exitStatus, 0) << want.run.err;

    // The transforms FORD keeps: 17 candidates of 64 floats, obtained on a thread's first window.
    const e2e::ScopedEnvironment shim("LD_PRELOAD", QX_FAILING_ALLOCATION_SHIM);
    const e2e::ScopedEnvironment bytes("QX_FAIL_BYTES", std::to_string(17 * 64 * sizeof(float)).c_str());
    const std::string notes = box.path("refusals").string();
    const e2e::ScopedEnvironment noted("QX_FAIL_NOTE", notes.c_str());
    for (const char* threads : {"2", "8"}) {
        SCOPED_TRACE(std::string("QX_THREADS=") + threads);
        fs::remove(notes);
        expectSame(runPlain(box, threads, options), want);
        EXPECT_TRUE(fs::exists(notes) && fs::file_size(notes) > 0) << "no worker was refused its work blocks";
    }
}

TEST(ThreadFaults, RoomForFewThreadsMeansFewerWorkers) {
    if (const std::string why = whyNotHere(); !why.empty()) GTEST_SKIP() << why;
    if (const std::string why = whyNotWithTools(); !why.empty()) GTEST_SKIP() << why;
    Sandbox box;
    ChildOptions options = oneSeries(box, 5000, 33, "256\n2\n0 1\n1\n");
    const Outcome want = runPlain(box, "1", options);
    ASSERT_EQ(want.run.exitStatus, 0) << want.run.err;
    // Each thread's stack alone takes 8 MiB of address space: 256 MiB leave room for a few.
    options.addressSpaceLimit = 256LL << 20;
    expectSame(runPlain(box, "200", options), want);
}

class SignalInASeries : public testing::TestWithParam<int> {};

TEST_P(SignalInASeries, LeavesWholeRowsAndTheFinishedResult) {
    if (const std::string why = whyNotHere(); !why.empty()) GTEST_SKIP() << why;
    if (std::getenv("QX_PROGRAM_UNDER_VALGRIND") != nullptr) GTEST_SKIP() << "the program runs under valgrind";
    Sandbox box;
    box.writeFile("list", "a.dat\nbig.dat\n");
    box.writeFile("a.dat", e2e::sampleLines(300, 34));
    // 30,000 samples: 26 blocks of rows, so the run is far from its end when the signal comes,
    // even on a loaded machine.
    box.writeFile("big.dat", e2e::sampleLines(30000, 35));
    ChildOptions options;
    options.input = "64\n1\n0 1\n1\n";
    options.directory = box.root();
    const std::string resultA = "Quorvelantix/Quorvelantix_a.dat.dat";
    const Outcome whole = runPlain(box, "1", options);
    ASSERT_EQ(whole.run.exitStatus, 0) << whole.run.err;
    const std::string wholeA = box.readFile(resultA);

    fs::remove_all(box.path("Quorvelantix"));
    Child child(options);
    // Rows reach the disk in blocks of 64 KiB: wait for the first block of big.dat's rows.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code error;
    while (std::chrono::steady_clock::now() < deadline &&
           !(fs::exists(box.path(kResult), error) && fs::file_size(box.path(kResult), error) >= 65536))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    child.signal(GetParam());
    const RunResult r = child.wait();

    EXPECT_EQ(r.signal, GetParam());
    EXPECT_EQ(box.readFile(resultA), wholeA) << "the result finished before the signal is complete";
    const std::string rows = box.readFile(kResult);
    EXPECT_EQ(rows.size() % 57, 0u) << "a row cut short: " << rows.size() << " bytes";
    EXPECT_LT(rows.size(), whole.rows.size());
    EXPECT_TRUE(whole.rows.starts_with(rows)) << "the rows are those of the whole run, in order";
}

INSTANTIATE_TEST_SUITE_P(ThreadFaults, SignalInASeries, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& p) {
                             return std::string(p.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });

}  // namespace
