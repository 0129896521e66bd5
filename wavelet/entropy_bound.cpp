// Index: none; the sums come in over the n selected coefficients, in any order.
// Wrap: none.
// Precision: the interval is formed in double and widened past every rounding of its own.
//
// The argument (u = 2^-24, the rounding of a float; f(p) = -p ln p; W = sum w^2 exactly,
// T = sum w^2 ln w^2 exactly, H = ln W - T / W; Hc = the same from the computed sums):
//  1. E = float(E + w^2) term by term: each step is off by at most u (1 + 2^-28) E_k (the
//     double sum's rounding too), E_k <= E, and the subnormal floor is far below W >= 2^-60;
//     so |W - E| <= g E with g = n u (1 + 2^-20), and lambda = W / E lies in [1 - g, 1 + g].
//  2. With q = w^2 / E: sum f(q) over the nonzero w is lambda (H - ln lambda), so it lies
//     within g |H| + g (1 + g) of H.
//  3. p = float(q) is within 2u q of q; where p enters (p > 1e-35, a normal float),
//     |f(p) - f(q)| <= 2u q (|ln q| + 2), in all at most 2u (|H| + 4); where it does not,
//     f(q) < 2^-100 per term.
//  4. S = float(S - p L), L = std::log(p) within 2^-50 of ln p (as kLogBound assumes of the
//     C library): each step is off by at most u (1 + 2^-20) |S_k| plus 2^-49 of its term,
//     and |S_k| <= M = 1.05 |H| + 0.1 (partial sums of terms that are never negative but for
//     a q above 1, which is within g of 1, plus these errors; n <= 2^14 keeps g below 2^-9).
//  5. |H - Hc| <= kRoughLogBound (the rough logarithm, weighted by w^2 / W) plus the
//     roundings of the two sums, of ln W and of the quotient: at most (n + 1) 2^-42, the
//     largest |ln w^2| of a float being below 210.
//  The sum of these, with |H| <= |Hc| + 1, widened once more by 2^-10 of itself and 2^-40,
//  is the half-width of the interval around Hc.
#include "wavelet/entropy_bound.h"

#include <cmath>

#include "wavelet/lane_kernels.h"

namespace wavelet {

std::optional<EntropyInterval> entropyInterval(const EntropySums& sums) {
    if (sums.terms <= 0 || sums.terms > kLongestBoundedBand) return std::nullopt;
    if (!std::isfinite(sums.weighted) || !(sums.energy >= 0x1p-60 && sums.energy <= 0x1p100)) return std::nullopt;
    const double n = static_cast<double>(sums.terms);
    const double estimate = std::log(sums.energy) - sums.weighted / sums.energy;
    const double h = std::abs(estimate) + 1.0;                         // |H| at most this
    const double g = n * 0x1p-24 * (1.0 + 0x1p-20);                    // 1.
    const double energyPart = g * h + g * (1.0 + g);                   // 2.
    const double fractionPart = 0x1p-23 * (h + 4.0) + n * 0x1p-100;    // 3.
    const double chainPart = g * (1.05 * h + 0.1) + 0x1p-49 * h;       // 4.
    const double sumsPart = lanes::kRoughLogBound + (n + 1.0) * 0x1p-42;  // 5.
    const double halfWidth = (energyPart + fractionPart + chainPart + sumsPart) * (1.0 + 0x1p-10) + 0x1p-40;
    return EntropyInterval{estimate - halfWidth, estimate + halfWidth};
}

}  // namespace wavelet
