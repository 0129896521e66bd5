// Periodic pyramid wavelet transform with the filter loaded in waveletFilter.
// PWT: one step on the leading n values (forward direction >= 0, inverse < 0).
// WT1: forward steps on n, n/2, ..., 4; inverse steps on 4, 8, ..., n.
#pragma once

#include <cstdint>
#include <span>

void PWT(std::span<float> a, std::int32_t n, std::int32_t direction);
void WT1(std::span<float> a, std::int32_t n, std::int32_t direction);
