// Periodic pyramid wavelet transform with the filter loaded in waveletFilter.
// PWT: one step on the leading n values (forward direction >= 0, inverse < 0).
// WT1: forward steps on n, n/2, ..., 4; inverse steps on 4, 8, ..., n.
// Both read and write a(1..n) only. A length below 4 (zero and negative ones too)
// leaves the array unchanged. A length that is not a power of two is not refused: the
// index wrap (AND with n-1) keeps every access in 1..n, but the result is not a
// wavelet transform.
#pragma once

#include <cstdint>
#include <span>

void PWT(std::span<float> a, std::int32_t n, std::int32_t direction);
void WT1(std::span<float> a, std::int32_t n, std::int32_t direction);
