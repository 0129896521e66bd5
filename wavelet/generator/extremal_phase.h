// Extremal-phase (minimum-phase) orthogonal scaling filters, computed in binary128
// (__float128, 113-bit significand, unit roundoff u = 2^-113) with a proven error bound
// for every coefficient. Shared by the table generator and by the test that checks the
// stored tables. Header-only; plain arithmetic (+ - * /) only, no quad-precision library.
//
// The filter with N vanishing moments and L = 2N taps is
//     h(1) z^(L-1) + ... + h(L) = c (z+1)^N (z - r_1)...(z - r_(N-1)),
// where the r_i are the roots inside the unit circle of z^2 - (2 - 4y) z + 1 = 0 for the
// roots y of Q(y) = sum_{k<N} C(N-1+k, k) y^k, and c makes the sum sqrt(2).
// Substituting y = -(z-1)^2 / (4z) turns this into one polynomial with integer
// coefficients, R(z) = 4^(N-1) z^(N-1) Q(-(z-1)^2/(4z))
//                    = sum_k C(N-1+k, k) (-1)^k 4^(N-1-k) (z-1)^(2k) z^(N-1-k),
// of degree 2N-2, whose roots come in pairs r, 1/r and never lie on the unit circle
// (there y would be real in [0, 1], and Q > 0 there).
//
// How the bound is made:
//  1. Roots. All 2N-2 roots of R are located (Durand-Kerner in long double, then Newton in
//     binary128). For every computed root z~ the disk |z - z~| <= rho with
//     rho = d |R(z~)| / |R'(z~)| (d the degree) contains a root of R, because
//     R'/R = sum 1/(z - zeta_i). |R(z~)| and |R'(z~)| are taken with a bound on their
//     Horner evaluation error. If the 2N-2 disks are pairwise disjoint, each holds exactly
//     one root; the N-1 disks inside the unit circle then hold exactly the r_i. A disk
//     centred on the real axis holds a real root (a non-real one would bring its
//     conjugate into the same disk).
//  2. Expansion. Perturbing root r_i by at most rho_i changes each coefficient of the
//     product by at most the matching coefficient of prod(F_i + G_i) - prod(F_i), where
//     F_i is the factor with absolute coefficients and G_i bounds the change of its
//     coefficients. Rounding in the expansion is bounded by 8 L u times the largest
//     coefficient sum of the majorant, far more than the at most 4 L roundings per
//     coefficient need.
//  3. Normalisation h = sqrt(2) p / sum(p): first-order propagation of the bounds of
//     p and sum(p), plus 8 u |h|, and the total doubled for the neglected second-order terms.
// The resulting bounds lie between 1e-31 (4 taps) and 1e-22 (20 taps), at least 1e10 times
// smaller than the distance of any coefficient to the nearest midpoint between two floats.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace wavegen {

using Quad = __float128;

// 2^-113, the unit roundoff of binary128.
inline Quad unitRoundoff() {
    Quad u = 1;
    for (int i = 0; i < 113; ++i) u /= 2;
    return u;
}

inline Quad absQ(Quad x) { return x < 0 ? -x : x; }

// Square root to within 2 u: a long double start and two Newton steps.
inline Quad sqrtQ(Quad x) {
    if (x <= 0) return 0;
    Quad y = std::sqrt(static_cast<long double>(x));
    for (int i = 0; i < 2; ++i) y = (y + x / y) / 2;
    return y;
}

struct ComplexQ {
    Quad re = 0;
    Quad im = 0;
};

inline ComplexQ operator+(ComplexQ a, ComplexQ b) { return {a.re + b.re, a.im + b.im}; }
inline ComplexQ operator-(ComplexQ a, ComplexQ b) { return {a.re - b.re, a.im - b.im}; }
inline ComplexQ operator*(ComplexQ a, ComplexQ b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline ComplexQ operator/(ComplexQ a, ComplexQ b) {
    const Quad d = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}
inline Quad absQ(ComplexQ a) { return sqrtQ(a.re * a.re + a.im * a.im); }

// Coefficients of R(z), ascending powers, exact integers.
inline std::vector<std::int64_t> rootPolynomial(int N) {
    const int degree = 2 * N - 2;
    std::vector<std::int64_t> r(static_cast<std::size_t>(degree) + 1, 0);
    for (int k = 0; k < N; ++k) {
        std::int64_t binom = 1;  // C(N-1+k, k)
        for (int i = 1; i <= k; ++i) binom = binom * (N - 1 + i) / i;
        std::int64_t term = binom * ((k % 2) ? -1 : 1);
        for (int i = 0; i < N - 1 - k; ++i) term *= 4;
        // (z-1)^(2k) z^(N-1-k): coefficient of z^(N-1-k+i) is C(2k, i) (-1)^(2k-i)
        std::int64_t c = 1;
        for (int i = 0; i <= 2 * k; ++i) {
            const std::int64_t sign = ((2 * k - i) % 2) ? -1 : 1;
            r[static_cast<std::size_t>(N - 1 - k + i)] += term * c * sign;
            c = c * (2 * k - i) / (i + 1);
        }
    }
    return r;
}

struct Evaluation {
    ComplexQ value;
    ComplexQ derivative;
    Quad valueError;       // bound on |computed value - exact value|
    Quad derivativeError;  // the same for the derivative
};

// Horner evaluation of R and R' at z with a bound on the rounding error:
// 8 d u sum |a_k| |z|^k (resp. for the derivative), a generous form of the usual
// gamma_(2d) bound for complex Horner.
inline Evaluation evaluate(const std::vector<std::int64_t>& r, ComplexQ z) {
    const int d = static_cast<int>(r.size()) - 1;
    ComplexQ p{static_cast<Quad>(r[static_cast<std::size_t>(d)]), 0};
    ComplexQ dp{0, 0};
    const Quad az = absQ(z) * (1 + 4 * unitRoundoff());
    Quad mag = absQ(static_cast<Quad>(r[static_cast<std::size_t>(d)]));
    Quad dmag = 0;
    for (int k = d - 1; k >= 0; --k) {
        dp = dp * z + p;
        p = p * z + ComplexQ{static_cast<Quad>(r[static_cast<std::size_t>(k)]), 0};
        dmag = dmag * az + mag;
        mag = mag * az + absQ(static_cast<Quad>(r[static_cast<std::size_t>(k)]));
    }
    const Quad u = unitRoundoff();
    return {p, dp, 8 * d * u * mag, 8 * d * u * dmag};
}

struct Root {
    ComplexQ z;  // for a complex pair, the member with positive imaginary part
    Quad radius = 0;
    bool real = false;
};

// All roots of R, polished, each with the radius of a disk that holds exactly one root.
inline std::vector<Root> locateRoots(const std::vector<std::int64_t>& r) {
    const int d = static_cast<int>(r.size()) - 1;
    using CL = std::complex<long double>;
    std::vector<CL> z(static_cast<std::size_t>(d));
    const long double lead = static_cast<long double>(r[static_cast<std::size_t>(d)]);
    auto monic = [&](CL x) {
        CL p = 1;
        for (int k = d - 1; k >= 0; --k) p = p * x + static_cast<long double>(r[static_cast<std::size_t>(k)]) / lead;
        return p;
    };
    for (int i = 0; i < d; ++i) z[static_cast<std::size_t>(i)] = std::pow(CL(0.4L, 0.9L), i);
    for (int iter = 0; iter < 2000; ++iter) {
        for (int i = 0; i < d; ++i) {
            CL den = 1;
            for (int j = 0; j < d; ++j)
                if (j != i) den *= z[static_cast<std::size_t>(i)] - z[static_cast<std::size_t>(j)];
            z[static_cast<std::size_t>(i)] -= monic(z[static_cast<std::size_t>(i)]) / den;
        }
    }

    std::vector<Root> all;
    for (const CL& start : z) {
        Root root;
        root.real = std::abs(start.imag()) < 1e-9L * std::abs(start);
        root.z = {start.real(), root.real ? Quad(0) : Quad(start.imag())};
        for (int iter = 0; iter < 8; ++iter) {
            const Evaluation e = evaluate(r, root.z);
            root.z = root.z - e.value / e.derivative;
            if (root.real) root.z.im = 0;
        }
        const Evaluation e = evaluate(r, root.z);
        const Quad num = absQ(e.value) + e.valueError;
        const Quad den = absQ(e.derivative) - e.derivativeError;
        if (!(den > 0)) throw std::runtime_error("root with vanishing derivative");
        root.radius = d * num / den * (1 + Quad(1) / 1024);
        all.push_back(root);
    }

    // Disjoint disks, each holding at least one root, d of them: each holds exactly one.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (!(absQ(all[i].z - all[j].z) > all[i].radius + all[j].radius))
                throw std::runtime_error("root disks overlap");

    std::vector<Root> kept;  // one member of each conjugate pair, the real roots once
    for (const Root& root : all) {
        if (root.real || root.z.im > 0) kept.push_back(root);
        if (!root.real && absQ(root.z.im) <= root.radius) throw std::runtime_error("complex root near the real axis");
    }
    return kept;
}

// A real polynomial with coefficients in descending powers.
using Poly = std::vector<Quad>;

inline Poly multiply(const Poly& a, const Poly& b) {
    Poly c(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
    return c;
}

struct Filter {
    std::vector<Quad> h;      // h(1..L), stored 0-based
    std::vector<Quad> bound;  // |h(k) computed - h(k) exact| <= bound(k)
};

// The extremal-phase scaling filter with L = 2N taps, N >= 2.
inline Filter extremalPhaseFilter(int N) {
    const int L = 2 * N;
    const Quad u = unitRoundoff();
    const std::vector<Root> roots = locateRoots(rootPolynomial(N));

    // p is the computed product. For the effect of the root errors, A is the product of
    // the factors with absolute coefficients and D bounds (coefficient by coefficient)
    // how far the exact product can lie from it: with factor F and its bound G,
    // (A + D)(F + G) - A F = D (F + G) + A G, all terms non-negative.
    Poly p{1};
    Poly major{1};
    Poly delta{0};
    auto include = [&](const Poly& f, const Poly& fa, const Poly& g) {
        Poly fg(fa.size());
        for (std::size_t i = 0; i < fa.size(); ++i) fg[i] = fa[i] + g[i];
        const Poly d1 = multiply(delta, fg);
        const Poly d2 = multiply(major, g);
        delta.assign(d1.size(), 0);
        for (std::size_t i = 0; i < d1.size(); ++i) delta[i] = d1[i] + d2[i];
        p = multiply(p, f);
        major = multiply(major, fa);
    };
    int inside = 0;
    for (const Root& root : roots) {
        const Quad m = absQ(root.z);
        if (m + root.radius < 1) {
            if (root.real) {
                inside += 1;
                include({1, -root.z.re}, {1, absQ(root.z.re)}, {0, root.radius});
            } else {
                inside += 2;
                const Quad two = 2 * root.z.re;
                const Quad m2 = root.z.re * root.z.re + root.z.im * root.z.im;
                include({1, -two, m2}, {1, absQ(two), m2},
                        {0, 2 * root.radius, 2 * m * root.radius + root.radius * root.radius});
            }
        } else if (!(m - root.radius > 1)) {
            throw std::runtime_error("root disk meets the unit circle");
        }
    }
    if (inside != N - 1) throw std::runtime_error("wrong number of roots inside the unit circle");
    for (int i = 0; i < N; ++i) include({1, 1}, {1, 1}, {0, 0});

    Quad majorSum = 0;
    Quad rootEffect = 0;  // largest coefficient of delta
    for (std::size_t k = 0; k < p.size(); ++k) {
        majorSum += major[k] + delta[k];
        if (delta[k] > rootEffect) rootEffect = delta[k];
    }
    const Quad pError = rootEffect + 8 * L * u * majorSum;  // per coefficient of p

    Quad sum = 0;
    Quad absSum = 0;
    for (const Quad c : p) {
        sum += c;
        absSum += absQ(c);
    }
    const Quad sumError = L * pError + L * u * absSum;
    const Quad sumLow = absQ(sum) - sumError;
    if (!(sumLow > 0)) throw std::runtime_error("normalisation sum not bounded away from zero");

    const Quad root2 = sqrtQ(2);
    Filter result;
    for (const Quad c : p) {
        const Quad h = root2 * c / sum;
        const Quad first = root2 * (pError / sumLow + absQ(c) * sumError / (sumLow * sumLow));
        result.h.push_back(h);
        result.bound.push_back(2 * (first + 8 * u * absQ(h)));
    }
    return result;
}

// The two midpoints around the float nearest to x: every real number strictly between
// them rounds to that float.
struct RoundingInterval {
    float nearest;
    Quad low;
    Quad high;
};

inline RoundingInterval roundingInterval(Quad x) {
    const float f = static_cast<float>(x);
    const Quad below = static_cast<Quad>(std::nextafter(f, -INFINITY));
    const Quad above = static_cast<Quad>(std::nextafter(f, INFINITY));
    return {f, (static_cast<Quad>(f) + below) / 2, (static_cast<Quad>(f) + above) / 2};
}

}  // namespace wavegen
