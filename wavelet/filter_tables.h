// The constant low-pass tables of the 16 accepted wavelet codes: 4, 6, ..., 20
// (extremal phase, L = code taps) and 108, 110, ..., 120 (least asymmetric,
// L = code - 100 taps). Each table holds h(1..L) as 32-bit floats, stored 0-based.
#pragma once

#include <cstdint>
#include <span>

// The table of a code, or an empty span for a code that has none (2 included).
std::span<const float> filterTable(std::int32_t code);
