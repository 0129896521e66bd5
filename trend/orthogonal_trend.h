// Least-squares fit of y(1..n) on m+1 basis rows by classical Gram-Schmidt.
// basis holds X(j, i) at element (i-1)(m+1) + j (1-based): the function index varies
// fastest. Writes fit(1..n); y and basis are only read.
#pragma once

#include <cstdint>
#include <span>

void UNIORTSMOOTH(std::int32_t n, std::int32_t m, std::span<const float> y, std::span<const float> basis,
                  std::span<float> fit);
