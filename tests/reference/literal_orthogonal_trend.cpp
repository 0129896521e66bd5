// Index: X(j, i) = basis[(i-1)(m+1) + j-1] and q(j, i) likewise, j = 1..m+1, i = 1..n.
// Wrap: none; n < 1 reads no sample and writes no fit, m < 0 computes nothing.
// Precision: every sum in double from 0 in increasing index; w, q, norm, a, c and fit stored as float.
#include "tests/reference/literal_kernels.h"

#include <algorithm>

#include "numeric/one_based.h"
#include "numeric/rounding.h"
#include "textio/memory.h"

namespace reference {
namespace {

// Work storage of the fit, all 32-bit, laid out like the basis (function index fastest).
struct OrthogonalWork {
    std::span<float> w;
    std::span<float> q;
    std::span<float> norm;
    std::span<float> a;
};

void orthogonalFit(std::int32_t n, std::int32_t m, std::span<const float> y, std::span<const float> basis,
                   std::span<float> fit, const OrthogonalWork& work) {
    if (m < 0) return;
    const std::int64_t rows = static_cast<std::int64_t>(m) + 1;
    const numeric::OneBased yy(y);
    const numeric::OneBased f(fit);
    const numeric::OneBased w(work.w);
    const numeric::OneBased norm(work.norm);
    const numeric::OneBased a(work.a);
    const auto X = [&](std::int64_t j, std::int64_t i) -> const float& { return basis[static_cast<std::size_t>((i - 1) * rows + (j - 1))]; };
    const auto q = [&](std::int64_t j, std::int64_t i) -> float& { return work.q[static_cast<std::size_t>((i - 1) * rows + (j - 1))]; };

    for (std::int64_t j = 1; j <= rows; ++j) {
        for (std::int64_t i = 1; i <= n; ++i) w(i) = X(j, i);
        for (std::int64_t k = 1; k < j; ++k) {
            // Classical Gram-Schmidt: the inner product takes the basis row as passed.
            double d = 0.0;
            for (std::int64_t i = 1; i <= n; ++i) d += static_cast<double>(X(j, i)) * static_cast<double>(q(k, i));
            const float c = numeric::toFloat(-(d / static_cast<double>(norm(k))));
            for (std::int64_t i = 1; i <= n; ++i) w(i) = numeric::addProduct(w(i), c, q(k, i));
        }
        double s = 0.0;
        for (std::int64_t i = 1; i <= n; ++i) s += static_cast<double>(w(i)) * static_cast<double>(w(i));
        norm(j) = numeric::toFloat(s);
        for (std::int64_t i = 1; i <= n; ++i) q(j, i) = w(i);
        double t = 0.0;
        for (std::int64_t i = 1; i <= n; ++i) t += static_cast<double>(yy(i)) * static_cast<double>(q(j, i));
        // Divided by the double sum, not by the stored norm(j).
        a(j) = numeric::toFloat(t / s);
    }

    for (std::int64_t i = 1; i <= n; ++i) {
        double sum = 0.0;
        for (std::int64_t k = 1; k <= rows; ++k) sum += static_cast<double>(a(k)) * static_cast<double>(q(k, i));
        f(i) = numeric::toFloat(sum);
    }
}

}  // namespace

void UNIORTSMOOTH(std::int32_t n, std::int32_t m, std::span<const float> y, std::span<const float> basis,
                  std::span<float> fit) {
    if (m < 0) return;
    // n < 1 gives empty vectors: the coefficients become 0/0 and no fit value is written.
    const std::int64_t samples = std::max<std::int64_t>(n, 0);
    const std::int64_t rows = static_cast<std::int64_t>(m) + 1;
    textio::Buffer<float> w(samples);
    textio::Buffer<float> q(rows * samples);
    textio::Buffer<float> norm(rows);
    textio::Buffer<float> a(rows);
    orthogonalFit(n, m, y, basis, fit, OrthogonalWork{w.span(), q.span(), norm.span(), a.span()});
}

}  // namespace reference
