// Orthogonal Haar transform in place, down to one smooth coefficient
// (direction 1 forward, -1 inverse, anything else leaves the array unchanged).
#pragma once

#include <cstdint>
#include <span>

void HAAR(std::span<float> a, std::int32_t n, std::int32_t direction);
