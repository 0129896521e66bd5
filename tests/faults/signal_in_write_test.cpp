// A signal that arrives while a block is being written: the block is finished first, then the
// signal ends the run. A preloaded write (signal_in_write.cpp) writes part of one chosen call,
// sends the signal, and lets the program go on; so every write of a run, result rows and
// console lines alike, is cut in turn at its first byte, in its middle and before its last
// byte, on 1, 2 and 3 threads, with SIGINT, SIGTERM and SIGHUP. Each time the process ends by
// the signal, and every file holds exactly the bytes of the writes up to and including the one
// under way: whole rows of the run, in order, and whole console records.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::RunResult;
using e2e::Sandbox;
using namespace faults;

struct Write {
    int descriptor = -1;
    std::string file;  // what the descriptor named: a path, or pipe:[...] for the standard streams
    long long bytes = 0;
};

std::vector<Write> readNote(const fs::path& note) {
    std::vector<Write> writes;
    std::ifstream in(note);
    Write w;
    while (in >> w.descriptor >> w.file >> w.bytes) writes.push_back(w);
    return writes;
}

struct Outcome {
    RunResult result;
    std::map<std::string, std::string> files;  // result file name -> content
};

const std::vector<std::string> kResults = {"Quorvelantix/Quorvelantix_a.dat.dat",
                                           "Quorvelantix/Quorvelantix_big.dat.dat"};

Outcome runWith(const Sandbox& box, const ChildOptions& options) {
    fs::remove_all(box.path("Quorvelantix"));
    Outcome run;
    run.result = Child(options).wait();
    for (const std::string& name : kResults)
        if (box.exists(name)) run.files[name] = box.readFile(name);
    return run;
}

// What the writes 1 .. through leave: the start of each stream and file of the whole run.
Outcome expectedThrough(const Outcome& whole, const std::vector<Write>& writes, std::size_t through,
                    const Sandbox& box) {
    std::map<std::string, std::size_t> lengths;
    std::size_t out = 0, err = 0;
    for (std::size_t i = 0; i < through; ++i) {
        const Write& w = writes[i];
        if (w.descriptor == 1) out += static_cast<std::size_t>(w.bytes);
        else if (w.descriptor == 2) err += static_cast<std::size_t>(w.bytes);
        else lengths[w.file] += static_cast<std::size_t>(w.bytes);
    }
    Outcome want;
    want.result.out = whole.result.out.substr(0, out);
    want.result.err = whole.result.err.substr(0, err);
    for (const auto& [name, content] : whole.files) {
        const auto it = lengths.find(fs::weakly_canonical(box.path(name)).string());
        if (it != lengths.end()) want.files[name] = content.substr(0, it->second);
    }
    return want;
}

TEST(SignalInAWrite, TheWriteUnderWayIsFinishedOnEveryThreadCount) {
    if (const std::string why = whyNotHere(); !why.empty()) GTEST_SKIP() << why;
    if (const std::string why = whyNotWithTools(); !why.empty()) GTEST_SKIP() << why;
    Sandbox box;
    box.writeFile("list", "a.dat\nbig.dat\n");
    box.writeFile("a.dat", e2e::sampleLines(300, 41));
    // 2,937 rows of 57 bytes: the first row alone, then blocks of 64 KiB and the rest.
    box.writeFile("big.dat", e2e::sampleLines(3000, 42));
    ChildOptions options;
    options.input = "64\n1\n0 1\n1\n";
    options.directory = box.root();
    const e2e::ScopedEnvironment shim("LD_PRELOAD", QX_SIGNAL_IN_WRITE_SHIM);

    const fs::path note = box.path("writes");
    Outcome whole;
    std::vector<Write> writes;
    {
        const e2e::ScopedEnvironment noting("QX_WRITES_NOTE", note.c_str());
        whole = runWith(box, options);
        writes = readNote(note);
    }
    ASSERT_EQ(whole.result.exitStatus, 0) << whole.result.err;
    ASSERT_EQ(whole.files.size(), 2u);
    ASSERT_GE(writes.size(), 8u) << "the run wrote less than this test is made for";

    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    int runs = 0;
    for (const char* threads : {"1", "2", "3"}) {
        const e2e::ScopedEnvironment threading("QX_THREADS", threads);
        for (std::size_t n = 1; n <= writes.size(); ++n) {
            const long long bytes = writes[n - 1].bytes;
            if (bytes < 2) continue;
            for (const long long after : {1LL, bytes / 2, bytes - 1}) {
                const int signal = signals[runs++ % 3];
                SCOPED_TRACE("QX_THREADS=" + std::string(threads) + ", write " + std::to_string(n) + " of " +
                             std::to_string(bytes) + " bytes to " + writes[n - 1].file + ", cut after " +
                             std::to_string(after) + ", signal " + std::to_string(signal));
                const e2e::ScopedEnvironment at("QX_SIGNAL_AT_WRITE", std::to_string(n).c_str());
                const e2e::ScopedEnvironment cut("QX_SIGNAL_AFTER", std::to_string(after).c_str());
                const e2e::ScopedEnvironment sent("QX_SIGNAL", std::to_string(signal).c_str());
                const Outcome got = runWith(box, options);
                const Outcome want = expectedThrough(whole, writes, n, box);
                EXPECT_EQ(got.result.signal, signal);
                EXPECT_EQ(got.result.out, want.result.out);
                EXPECT_EQ(got.result.err, want.result.err);
                EXPECT_EQ(got.files, want.files);
                if (HasFailure()) return;
            }
        }
    }
}

}  // namespace
