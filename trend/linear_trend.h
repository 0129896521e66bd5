// Removes the least-squares straight line over t = 1..n from y(1..n), in place.
#pragma once

#include <cstdint>
#include <span>

void LTREND(std::span<float> y, std::int32_t n);
