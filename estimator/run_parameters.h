// The answers of the dialogue: filled once per run, read-only afterwards.
#pragma once

#include <cstdint>

// The bounds of the answers: the dialogue raises a shorter window to kShortestWindow and
// clamps the order; a window above kLongestWindow has no padded length (a power of two that
// is a positive 32-bit integer) and ends the run.
inline constexpr std::int32_t kShortestWindow = 64;
inline constexpr std::int32_t kLongestWindow = std::int32_t{1} << 30;
inline constexpr std::int32_t kLowestOrder = 1;
inline constexpr std::int32_t kHighestOrder = 10;

struct RunParameters {
    std::int32_t windowLength = 0;  // 64 or more
    std::int32_t windowShift = 0;   // 1 .. windowLength
    float Tini = 0.0f;              // time mark of the first sample
    float Tstep = 0.0f;             // time between samples, > 0 (or NaN)
    std::int32_t trendOrder = 0;    // 1 .. 10
};
