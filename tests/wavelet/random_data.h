// Reproducible test data: floats drawn uniformly from the 2^24 multiples of 2^-23 in
// [-1, 1), from the raw output of std::mt19937 (whose sequence the standard fixes).
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace wavelet_test {

inline std::vector<float> randomValues(std::mt19937& rng, std::size_t count) {
    std::vector<float> v(count);
    for (float& x : v) x = std::ldexp(static_cast<float>(rng() >> 8), -23) - 1.0f;
    return v;
}

}  // namespace wavelet_test
