// The answers of the dialogue: filled once per run, read-only afterwards.
#pragma once

#include <cstdint>

struct RunParameters {
    std::int32_t windowLength = 0;  // 64 or more
    std::int32_t windowShift = 0;   // 1 .. windowLength
    float Tini = 0.0f;              // time mark of the first sample
    float Tstep = 0.0f;             // time between samples, > 0 (or NaN)
    std::int32_t trendOrder = 0;    // 1 .. 10
};
