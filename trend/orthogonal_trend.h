// Least-squares fit of y(1..n) on m+1 basis rows by classical Gram-Schmidt.
// basis holds X(j, i) at element (i-1)(m+1) + j (1-based): the function index varies
// fastest. Writes fit(1..n); y and basis are only read.
#pragma once

#include <cstdint>
#include <span>

void UNIORTSMOOTH(std::int32_t n, std::int32_t m, std::span<const float> y, std::span<const float> basis,
                  std::span<float> fit);

// Work storage of the fit, all 32-bit: w(1..n), the vector being orthogonalised;
// q(1..m+1, 1..n), the orthogonal vectors, one after the other (q(j, i) at (j-1)n + i,
// 1-based); norm(1..m+1), their squared lengths; a(1..m+1), the coefficients of y.
struct OrthogonalWork {
    std::span<float> w;
    std::span<float> q;
    std::span<float> norm;
    std::span<float> a;
};

// The fit of UNIORTSMOOTH on storage the caller provides (at least n, (m+1)n, m+1 and
// m+1 values), which it leaves holding the last w, q, norm and a. UNIORTSMOOTH is this
// call on work arrays it obtains and releases itself.
void orthogonalFit(std::int32_t n, std::int32_t m, std::span<const float> y, std::span<const float> basis,
                   std::span<float> fit, const OrthogonalWork& work);
