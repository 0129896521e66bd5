// The program shares the windows of a series among threads (QX_THREADS, else the processors
// it may run on) and writes the same bytes whatever their number: console, standard error,
// exit status and every result file are those of the run with one thread, also where the
// reads carry values from window to window and from series to series (lines that give no
// value), for series of no window, of one window and of many, and for every shift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using e2e::RunResult;
using e2e::Sandbox;

struct Outcome {
    RunResult run;
    std::vector<std::string> names;  // result files
    std::vector<std::string> files;
};

Outcome runWith(const Sandbox& box, const std::string& answers, const char* threads) {
    const e2e::ScopedEnvironment setting("QX_THREADS", threads);
    Outcome o;
    o.run = box.run(answers);
    if (box.isDirectory("Quorvelantix")) {
        o.names = box.list("Quorvelantix");
        for (const std::string& name : o.names) o.files.push_back(box.readFile("Quorvelantix/" + name));
    }
    return o;
}

void expectSame(const Outcome& got, const Outcome& want) {
    EXPECT_EQ(got.run.exitStatus, want.run.exitStatus);
    EXPECT_EQ(got.run.out, want.run.out);
    EXPECT_EQ(got.run.err, want.run.err);
    EXPECT_EQ(got.names, want.names);
    EXPECT_EQ(got.files, want.files);
}

// A line of "/" or "," gives no value: the window position keeps what it held, from the
// window before or, at the start of a series, from the last window of the series before.
std::string withLinesGivingNoValue(int count, unsigned seed) {
    const std::string samples = e2e::sampleLines(count, seed);
    std::string text = "/\n,\n";
    std::size_t line = 0;
    for (std::size_t at = 0; at < samples.size();) {
        const std::size_t end = samples.find('\n', at) + 1;
        text += samples.substr(at, end - at);
        if (++line % 37 == 0) text += "/\n";
        if (line % 53 == 0) text += "2*,\n";
        at = end;
    }
    return text;
}

TEST(Threads, EveryNumberOfThreadsWritesWhatOneThreadWrites) {
    Sandbox box;
    box.writeFile("list", "walk.txt\nnovalue.txt\none.txt\nshort.txt\nwalk.txt\ncrlf.txt\n");
    box.writeFile("walk.txt", e2e::sampleLines(2600, 11));
    box.writeFile("novalue.txt", withLinesGivingNoValue(900, 12));
    box.writeFile("one.txt", e2e::sampleLines(100, 13));
    box.writeFile("short.txt", e2e::sampleLines(10, 14));
    std::string crlf;
    for (const char c : e2e::sampleLines(700, 15)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    box.writeFile("crlf.txt", crlf);

    // window, shift, time marks, trend order
    const std::vector<const char*> answers = {"64\n1\n0, 1\n1\n", "100\n7\n0.5, 0.25\n5\n",
                                              "100\n100\n-3, 2\n3\n", "256\n3\n1, 1\n10\n"};
    std::vector<const char*> counts = {"2", "3", "8", "17"};
    // Under valgrind (the memcheck pass) each run is some fifty times slower: one count of threads.
    if (std::getenv("QX_PROGRAM_UNDER_VALGRIND") != nullptr) counts = {"3"};
    for (const char* a : answers) {
        SCOPED_TRACE(std::string("answers ") + a);
        const Outcome want = runWith(box, a, "1");
        ASSERT_EQ(want.run.exitStatus, 0) << want.run.err;
        for (const char* threads : counts) {
            SCOPED_TRACE(std::string("QX_THREADS=") + threads);
            expectSame(runWith(box, a, threads), want);
        }
    }
}

// A value that is not a whole number from 1 up is named on standard error in one line; the
// run goes on with the processors the process may run on and writes what one thread writes.
TEST(Threads, ASettingThatIsNotANumberIsNamedAndTheRunGoesOn) {
    Sandbox box;
    box.writeFile("list", "walk.txt\n");
    box.writeFile("walk.txt", e2e::sampleLines(400, 21));
    const std::string answers = "64\n4\n0 1\n1\n";
    const Outcome want = runWith(box, answers, "1");
    for (const char* setting : {"abc", "0", "-2", "", "2.5", " 2", "3 ", "0x4", "+2"}) {
        SCOPED_TRACE(std::string("QX_THREADS=\"") + setting + "\"");
        Outcome got = runWith(box, answers, setting);
        const std::string prefix = std::string("quorvelantix: QX_THREADS=\"") + setting +
                                   "\" is not a whole number from 1 up; using the ";
        const std::string& err = got.run.err;
        EXPECT_EQ(err.rfind(prefix, 0), 0u) << err;
        EXPECT_TRUE(err.ends_with(" this process may run on\n")) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        got.run.err.clear();
        expectSame(got, want);
    }
    for (const char* setting : {"1", "2", "007", "64"}) {
        SCOPED_TRACE(std::string("QX_THREADS=") + setting);
        expectSame(runWith(box, answers, setting), want);
    }
}

}  // namespace
