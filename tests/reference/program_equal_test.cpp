// The program and its literal build (the same driver with the literal kernels, on one thread)
// write the same console text and the same result files, byte for byte, on every kernel path
// forced through QX_KERNEL_PATH, with the number of threads QX_THREADS gives the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "program_run.h"
#include "textio/kernel_path.h"

namespace {

// Two series of random walks, one with a slow drift, written with nine digits.
void writeSeries(const e2e::Sandbox& box) {
    std::mt19937 rng(37);
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    const char* names[] = {"walk.txt", "drift.txt"};
    for (int s = 0; s < 2; ++s) {
        std::string text;
        double level = 0.0;
        char line[40];
        for (int i = 0; i < 1500; ++i) {
            level += step(rng) + 0.01 * s * i;
            std::snprintf(line, sizeof line, "%.9g\n", level);
            text += line;
        }
        box.writeFile(names[s], text);
    }
    box.writeFile("list", "walk.txt\ndrift.txt\n");
}

struct Outcome {
    std::string console;
    std::string walk;
    std::string drift;
};

Outcome runProgram(const e2e::Sandbox& box, const std::string& program, const std::string& answers) {
    const e2e::RunResult r = box.runCommand({program}, answers);
    EXPECT_EQ(r.exitStatus, 0) << program << ": " << r.err;
    return {r.out, box.readFile("Quorvelantix/Quorvelantix_walk.txt.dat"),
            box.readFile("Quorvelantix/Quorvelantix_drift.txt.dat")};
}

TEST(FastProgram, WritesWhatTheLiteralProgramWrites) {
    e2e::Sandbox box;
    writeSeries(box);
    const std::string literal = QX_LITERAL_BINARY;
    const std::string fast = e2e::programPath().string();
    // window, shift, time marks, trend order
    const char* answers[] = {"64\n1\n0, 1\n1\n", "100\n7\n0.5, 0.25\n5\n", "256\n13\n0, 1\n10\n",
                             "1000\n50\n1, 2\n2\n"};
    for (const char* a : answers) {
        SCOPED_TRACE(std::string("answers ") + a);
        Outcome want;
        {
            const e2e::ScopedEnvironment oneThread("QX_THREADS", "1");
            want = runProgram(box, literal, a);
        }
        ASSERT_FALSE(want.walk.empty());
        for (const textio::KernelPath path : textio::kKernelPaths) {
            if (!textio::kernelPathSupported(path)) continue;
            SCOPED_TRACE("kernel path " + std::string(textio::kernelPathName(path)));
            const e2e::ScopedEnvironment forced("QX_KERNEL_PATH", std::string(textio::kernelPathName(path)).c_str());
            const Outcome got = runProgram(box, fast, a);
            EXPECT_EQ(got.console, want.console);
            EXPECT_EQ(got.walk, want.walk);
            EXPECT_EQ(got.drift, want.drift);
        }
    }
}

}  // namespace
