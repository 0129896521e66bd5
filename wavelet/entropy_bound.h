// An interval that holds a candidate's entropy S as FORD computes it (float sums E and S in
// the stated order, std::log in double), from two double sums over its selected
// coefficients taken with the lanes' rough logarithm: S itself is never formed. FORD uses
// it to settle losers only; whatever could win still gets its S computed exactly.
#pragma once

#include <cstdint>
#include <optional>

namespace wavelet {

// Over the n selected coefficients w of a candidate: energy = sum(w^2) and weighted =
// sum(w^2 R(w^2)) over the nonzero w (wavelet::lanes energyLogSums), both in double.
struct EntropySums {
    double energy = 0.0;
    double weighted = 0.0;
    std::int64_t terms = 0;
};

struct EntropyInterval {
    double low = 0.0;
    double high = 0.0;
};

// The most terms the interval is stated for (every kept window's band has fewer).
inline constexpr std::int64_t kLongestBoundedBand = std::int64_t{1} << 14;

// low <= S <= high, or nothing where the argument does not hold: no terms or more than
// kLongestBoundedBand, sums that are not finite, or an energy outside [2^-60, 2^100] (near
// the float range's ends, where E's rounding is not relative or E could overflow).
std::optional<EntropyInterval> entropyInterval(const EntropySums& sums);

}  // namespace wavelet
