// The banner is rebuilt from its 16-bit codes at every call into the intended lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "driver/banner.h"

namespace {

std::string asText(const std::array<char, kBannerWidth>& line) { return {line.begin(), line.end()}; }

TEST(Banner, CodesRebuildTheIntendedLines) {
    const std::string line1 = "***  Quorvelantix: moving-window wavelet analysis of time series   ***";
    const std::string line2 = "***  Spectral and Hurst exponents by the best orthogonal wavelet   ***";
    ASSERT_EQ(line1.size(), 70u);
    ASSERT_EQ(line2.size(), 70u);
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(asText(rebuildBannerLine(1)), line1);
        EXPECT_EQ(asText(rebuildBannerLine(2)), line2);
    }
}

// The wording is in the program only as codes: its plain text is nowhere in the binary.
TEST(Banner, ProgramHoldsNoPlainBannerText) {
    const char* binary = std::getenv("QX_BINARY");
    ASSERT_NE(binary, nullptr) << "run through ctest";
    std::ifstream in(binary, std::ios::binary);
    ASSERT_TRUE(in);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.find("moving-window wavelet analysis"), std::string::npos);
    EXPECT_EQ(bytes.find("Hurst exponents by the best"), std::string::npos);
}

}  // namespace
