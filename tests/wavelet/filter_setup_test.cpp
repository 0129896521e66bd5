// PWTSET: the loaded record, the rewrite of the caller's code, the entries left behind
// by a longer filter, and the end of run for a code without a table (in a real process).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/wavelet/float_bits.h"
#include "wavelet/filter.h"
#include "wavelet/filter_tables.h"
#include "wavelet/pyramid.h"

namespace {

using wavelet_test::bits;
using wavelet_test::expectBits;

std::span<const float> first(const std::array<float, 50>& a, std::size_t count) { return {a.data(), count}; }

TEST(Pwtset, LoadsTheDocumentedRecords) {
    struct Case {
        std::int32_t code;
        std::int32_t variableAfter;
        std::int32_t taps;
        std::int32_t offset;
        std::vector<std::string_view> lowPass, highPass;
    };
    const Case cases[] = {
        {4, 4, 4, -2,
         {"0.4829629", "0.8365163", "0.22414386", "-0.12940952"},
         {"-0.12940952", "-0.22414386", "0.8365163", "-0.4829629"}},
        {108, 8, 8, -4,
         {"0.0322231", "-0.012603967", "-0.099219546", "0.2978578", "0.8037388", "0.49761868", "-0.029635528",
          "-0.075765714"},
         {"-0.075765714", "0.029635528", "0.49761868", "-0.8037388", "0.2978578", "0.099219546", "-0.012603967",
          "-0.0322231"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        std::int32_t code = c.code;
        PWTSET(code);
        EXPECT_EQ(code, c.variableAfter);
        EXPECT_EQ(waveletFilter.tapCount, c.taps);
        EXPECT_EQ(waveletFilter.lowPassOffset, c.offset);
        EXPECT_EQ(waveletFilter.highPassOffset, c.offset);
        expectBits(first(waveletFilter.lowPass, c.lowPass.size()), c.lowPass);
        expectBits(first(waveletFilter.highPass, c.highPass.size()), c.highPass);
    }
}

// For every accepted code: the table, highPass(L+1-k) = (-1)^k lowPass(k), offsets -(L/2),
// and the caller's variable (rewritten to L only for codes above 100).
TEST(Pwtset, EveryCodeLoadsItsTableAndTheAlternatingReversal) {
    for (const std::int32_t accepted : {4, 6, 8, 10, 12, 14, 16, 18, 20, 108, 110, 112, 114, 116, 118, 120}) {
        SCOPED_TRACE("code " + std::to_string(accepted));
        const std::int32_t L = accepted > 100 ? accepted - 100 : accepted;
        std::int32_t code = accepted;
        PWTSET(code);
        EXPECT_EQ(code, L);
        EXPECT_EQ(waveletFilter.tapCount, L);
        EXPECT_EQ(waveletFilter.lowPassOffset, -L / 2);
        EXPECT_EQ(waveletFilter.highPassOffset, -L / 2);
        const std::span<const float> table = filterTable(accepted);
        for (std::int32_t k = 1; k <= L; ++k) {
            const float low = waveletFilter.lowPass[static_cast<std::size_t>(k - 1)];
            EXPECT_EQ(bits(low), bits(table[static_cast<std::size_t>(k - 1)]));
            EXPECT_EQ(bits(waveletFilter.highPass[static_cast<std::size_t>(L - k)]), bits(k % 2 ? -low : low)) << k;
        }
    }
}

TEST(Pwtset, ShorterFilterLeavesTheLongerFiltersTail) {
    std::int32_t code = 20;
    PWTSET(code);
    const WaveletFilter longer = waveletFilter;
    code = 4;
    PWTSET(code);
    EXPECT_EQ(waveletFilter.tapCount, 4);
    for (std::size_t k = 4; k < 50; ++k) {
        EXPECT_EQ(bits(waveletFilter.lowPass[k]), bits(longer.lowPass[k])) << k + 1;
        EXPECT_EQ(bits(waveletFilter.highPass[k]), bits(longer.highPass[k])) << k + 1;
    }
    EXPECT_NE(waveletFilter.lowPass[4], 0.0f);

    // The leftover entries do not reach a transform: the same as with a clean record.
    std::vector<float> afterLonger = {0.5f, -1.0f, 2.0f, 0.25f, 3.0f, -0.75f, 1.5f, 0.0f};
    std::vector<float> clean = afterLonger;
    WT1(afterLonger, 8, 1);
    waveletFilter = WaveletFilter{};
    code = 4;
    PWTSET(code);
    WT1(clean, 8, 1);
    EXPECT_EQ(afterLonger, clean);
}

struct ProcessResult {
    int status = -1;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ProcessResult runProbe(std::int32_t code) {
    const std::string base = ::testing::TempDir() + "pwtset_probe_" + std::to_string(code);
    const std::string command = std::string(QX_PWTSET_PROBE) + " " + std::to_string(code) + " >" + base +
                                ".out 2>" + base + ".err </dev/null";
    const int raw = std::system(command.c_str());
    ProcessResult r;
    if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.out = slurp(base + ".out");
    r.err = slurp(base + ".err");
    std::remove((base + ".out").c_str());
    std::remove((base + ".err").c_str());
    return r;
}

// A refused code ends the run inside PWTSET: the closing line alone on standard output
// (not a console here: no leading blank, carriage return and line feed), nothing on
// standard error, exit status 0.
TEST(Pwtset, CodeWithoutATableEndsTheRunWithItsClosingLine) {
    for (const std::int32_t code : {2, 3, 5, 22, 106, 122}) {
        SCOPED_TRACE("code " + std::to_string(code));
        const ProcessResult r = runProbe(code);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "unimplemented value n in pwtset\r\n");
        EXPECT_EQ(r.err, "");
    }
    const ProcessResult accepted = runProbe(110);
    EXPECT_EQ(accepted.status, 0);
    EXPECT_EQ(accepted.out, "loaded 10\n");
}

}  // namespace
