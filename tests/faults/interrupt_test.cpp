// An interrupt between two series: the second series is a FIFO that nobody writes, so
// the program waits on its first line with the first series finished; the signal ends
// the run there. The result file finished before is complete on disk and the second one
// was never created. (Console lines still in the program's output buffer are lost with
// the process when standard output is not a terminal.)
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "child_process.h"
#include "fault_run.h"
#include "program_run.h"

namespace {

using namespace faults;

class InterruptTest : public testing::TestWithParam<int> {};

TEST_P(InterruptTest, BetweenTwoSeriesLeavesTheFinishedResultComplete) {
    if (const std::string why = whyNotHere(); !why.empty()) GTEST_SKIP() << why;
    const int signal = GetParam();
    const Reference& ref = reference();
    e2e::Sandbox box;
    writeTwoSeries(box);
    std::filesystem::remove(box.path("b.dat"));
    ASSERT_EQ(mkfifo(box.path("b.dat").c_str(), 0644), 0);

    ChildOptions options;
    options.input = kAnswers;
    options.directory = box.root();
    Child child(options);
    // Once b.dat is open, a.dat and its result file have been closed.
    ASSERT_TRUE(child.waitUntilOpen(box.path("b.dat"))) << "the program never opened the FIFO";
    child.signal(signal);
    const e2e::RunResult r = child.wait();

    EXPECT_EQ(r.signal, signal);
    EXPECT_EQ(r.exitStatus, -1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(box.readFile(kResultA), ref.resultA);
    EXPECT_FALSE(box.exists(kResultB));
    EXPECT_TRUE(ref.out.starts_with(r.out)) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Faults, InterruptTest, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& p) {
                             return std::string(p.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });

}  // namespace
