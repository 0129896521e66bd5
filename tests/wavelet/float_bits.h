// Bit-for-bit comparison of float results with decimals as written in the documentation
// of the routines: each decimal is parsed as a float and the bit patterns are compared.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wavelet_test {

inline float parseFloat(std::string_view text) {
    float value = 0.0f;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(res.ec == std::errc() && res.ptr == text.data() + text.size()) << "bad decimal " << text;
    return value;
}

inline std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Every actual value has the bits of the matching decimal; reports position and both values.
inline void expectBits(std::span<const float> actual, const std::vector<std::string_view>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const float want = parseFloat(expected[i]);
        EXPECT_EQ(bits(actual[i]), bits(want))
            << "position " << i + 1 << ": got " << actual[i] << " (" << std::hexfloat << actual[i] << std::defaultfloat
            << "), want " << expected[i];
    }
}

}  // namespace wavelet_test
