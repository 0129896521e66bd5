// Index: X(j, i) = basis[(i-1)(m+1) + j-1], q(j, i) = q[(j-1)n + i-1], j = 1..m+1, i = 1..n.
// Wrap: none; n < 1 reads no sample and writes no fit, m < 0 computes nothing.
// Precision: every sum in double from 0 in increasing index; w, q, norm, a, c and fit stored as float.
//
// The sums are independent of one another, so they run side by side: as soon as q(j, .)
// is known, one pass over i forms s and t of row j and the inner products of the next
// basis row X(j+1, .) with q(1..j, .), each in its own accumulator, in increasing i. A
// sum therefore meets exactly the terms, order and roundings of the row-by-row statement;
// only the loads are shared. The products are of floats, so exact in double.
#include "trend/orthogonal_trend.h"

#include <algorithm>
#include <array>

#include "numeric/rounding.h"
#include "textio/memory.h"

namespace {

// Accumulators kept in registers by one pass: the sums of the next row's inner products.
constexpr int kInnerProductsPerPass = 8;

struct FitView {
    std::int64_t n;
    std::int64_t rows;
    const float* y;
    const float* basis;  // X(j, i) at (i-1) * rows + j-1
    float* q;            // q(j, i) at (j-1) * n + i-1
};

// One pass over i = 1..n. With Sums: s += q(j, i)^2 and t += y(i) q(j, i). For c < C:
// d[c] += X(next, i) q(first + c, i). Rows are 0-based here.
template <int C, bool Sums>
void sumsSideBySide(const FitView& f, std::int64_t j, std::int64_t next, std::int64_t first, double* d, double* s,
                    double* t) {
    std::array<double, static_cast<std::size_t>(C) + 1> acc{};
    double sAcc = 0.0;
    double tAcc = 0.0;
    const float* qj = f.q + j * f.n;
    const float* qFirst = f.q + first * f.n;
    for (std::int64_t i = 0; i < f.n; ++i) {
        if constexpr (Sums) {
            const double v = qj[i];
            sAcc += v * v;
            tAcc += static_cast<double>(f.y[i]) * v;
        }
        if constexpr (C > 0) {
            const double x = f.basis[i * f.rows + next];
#pragma GCC unroll 8
            for (int c = 0; c < C; ++c) acc[static_cast<std::size_t>(c)] += x * static_cast<double>(qFirst[c * f.n + i]);
        }
    }
    for (int c = 0; c < C; ++c) d[c] = acc[static_cast<std::size_t>(c)];
    if constexpr (Sums) {
        *s = sAcc;
        *t = tAcc;
    }
}

template <bool Sums>
void sumsSideBySide(int count, const FitView& f, std::int64_t j, std::int64_t next, std::int64_t first, double* d,
                    double* s, double* t) {
    switch (count) {
        case 0: return sumsSideBySide<0, Sums>(f, j, next, first, d, s, t);
        case 1: return sumsSideBySide<1, Sums>(f, j, next, first, d, s, t);
        case 2: return sumsSideBySide<2, Sums>(f, j, next, first, d, s, t);
        case 3: return sumsSideBySide<3, Sums>(f, j, next, first, d, s, t);
        case 4: return sumsSideBySide<4, Sums>(f, j, next, first, d, s, t);
        case 5: return sumsSideBySide<5, Sums>(f, j, next, first, d, s, t);
        case 6: return sumsSideBySide<6, Sums>(f, j, next, first, d, s, t);
        case 7: return sumsSideBySide<7, Sums>(f, j, next, first, d, s, t);
        default: return sumsSideBySide<kInnerProductsPerPass, Sums>(f, j, next, first, d, s, t);
    }
}

}  // namespace

void orthogonalFit(std::int32_t n, std::int32_t m, std::span<const float> y, std::span<const float> basis,
                   std::span<float> fit, const OrthogonalWork& work) {
    if (m < 0) return;
    const std::int64_t rows = static_cast<std::int64_t>(m) + 1;
    const std::int64_t samples = std::max<std::int32_t>(n, 0);
    const FitView f{samples, rows, y.data(), basis.data(), work.q.data()};
    float* w = work.w.data();

    // c(k) = -(d(k) / norm(k)) of the row being reduced, k = 1..j-1.
    constexpr std::int64_t kFewRows = 32;
    std::array<float, kFewRows> fewCoefficients{};
    textio::Buffer<float> manyCoefficients(rows > kFewRows ? rows : 0);
    float* c = rows > kFewRows ? manyCoefficients.data() : fewCoefficients.data();

    for (std::int64_t j = 0; j < rows; ++j) {
        // w = X(j, .) reduced by c(k) q(k, .) for k < j, each update rounded to float.
        for (std::int64_t i = 0; i < samples; ++i) w[i] = f.basis[i * rows + j];
        for (std::int64_t k = 0; k < j; ++k) {
            const float* qk = f.q + k * samples;
            for (std::int64_t i = 0; i < samples; ++i) w[i] = numeric::addProduct(w[i], c[k], qk[i]);
        }
        std::copy_n(w, samples, f.q + j * samples);

        // s and t of row j, and the inner products X(j+1, .) q(k, .), k = 0..j, for the next row.
        const std::int64_t next = j + 1;
        const std::int64_t products = next < rows ? next : 0;
        double s = 0.0;
        double t = 0.0;
        std::array<double, kInnerProductsPerPass> d{};
        for (std::int64_t first = 0; first < std::max<std::int64_t>(products, 1); first += kInnerProductsPerPass) {
            const int count = static_cast<int>(std::min<std::int64_t>(products - first, kInnerProductsPerPass));
            if (first == 0) {
                sumsSideBySide<true>(count, f, j, next, first, d.data(), &s, &t);
                work.norm[static_cast<std::size_t>(j)] = numeric::toFloat(s);
                work.a[static_cast<std::size_t>(j)] = numeric::toFloat(t / s);  // by the double sum, not norm(j)
            } else {
                sumsSideBySide<false>(count, f, j, next, first, d.data(), nullptr, nullptr);
            }
            for (int k = 0; k < count; ++k) {
                const float norm = work.norm[static_cast<std::size_t>(first + k)];
                c[first + k] = numeric::toFloat(-(d[static_cast<std::size_t>(k)] / static_cast<double>(norm)));
            }
        }
    }

    // f(i) = sum over k of a(k) q(k, i), in increasing k; kFitBlock values of i side by side.
    constexpr std::int64_t kFitBlock = 8;
    std::int64_t i = 0;
    for (; i + kFitBlock <= samples; i += kFitBlock) {
        std::array<double, kFitBlock> sum{};
        for (std::int64_t k = 0; k < rows; ++k) {
            const double a = work.a[static_cast<std::size_t>(k)];
            const float* qk = f.q + k * samples + i;
#pragma GCC unroll 8
            for (std::int64_t u = 0; u < kFitBlock; ++u) sum[static_cast<std::size_t>(u)] += a * static_cast<double>(qk[u]);
        }
        for (std::int64_t u = 0; u < kFitBlock; ++u) {
            fit[static_cast<std::size_t>(i + u)] = numeric::toFloat(sum[static_cast<std::size_t>(u)]);
        }
    }
    for (; i < samples; ++i) {
        double sum = 0.0;
        for (std::int64_t k = 0; k < rows; ++k) {
            sum += static_cast<double>(work.a[static_cast<std::size_t>(k)]) * static_cast<double>(f.q[k * samples + i]);
        }
        fit[static_cast<std::size_t>(i)] = numeric::toFloat(sum);
    }
}

void UNIORTSMOOTH(std::int32_t n, std::int32_t m, std::span<const float> y, std::span<const float> basis,
                  std::span<float> fit) {
    if (m < 0) return;
    // n < 1 gives empty vectors: the coefficients become 0/0 and no fit value is written.
    const std::int64_t samples = std::max<std::int64_t>(n, 0);
    const std::int64_t rows = static_cast<std::int64_t>(m) + 1;
    // One block for w, q, norm and a, in that order.
    textio::Buffer<float> block(samples + rows * samples + 2 * rows);
    std::span<float> rest = block.span();
    const auto take = [&rest](std::int64_t count) {
        const std::span<float> part = rest.first(static_cast<std::size_t>(count));
        rest = rest.subspan(static_cast<std::size_t>(count));
        return part;
    };
    const std::span<float> w = take(samples);
    const std::span<float> q = take(rows * samples);
    const std::span<float> norm = take(rows);
    const std::span<float> a = take(rows);
    orthogonalFit(n, m, y, basis, fit, OrthogonalWork{w, q, norm, a});
}
