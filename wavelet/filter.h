// The shared wavelet filter record and its set-up.
// PWTSET(code) loads the low-pass table of a code into waveletFilter (entries 1..L,
// stored 0-based), derives highPass(L+1-k) = (-1)^k lowPass(k), sets both offsets
// to -(L/2), and for codes 108..120 rewrites the caller's code to L = code - 100.
// Any other code ends the run with "unimplemented value n in pwtset".
#pragma once

#include <array>
#include <cstdint>

struct WaveletFilter {
    std::array<float, 50> lowPass{};
    std::array<float, 50> highPass{};
    std::int32_t tapCount = 0;
    std::int32_t lowPassOffset = 0;
    std::int32_t highPassOffset = 0;
};

// The filter record: written by PWTSET, read by PWT. One per thread, so the program (one
// thread) has exactly one, and a host that analyses windows on several threads gives each
// thread its own.
extern thread_local constinit WaveletFilter waveletFilter;

void PWTSET(std::int32_t& code);

// PWTSET into the given record instead of the thread's: the same entries, offsets and
// rewrite of code.
void loadFilter(std::int32_t& code, WaveletFilter& record);
