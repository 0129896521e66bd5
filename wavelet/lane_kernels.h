// The vector kernels behind PWT, HAAR and FORD: one table of entry points per kernel path,
// and the table of the path in use (textio/kernel_path.h).
// Every instance computes exactly the stated arithmetic: a tap is the float value of
// double(acc) + double(h) * double(x), whose product is exact in double, so a fused
// multiply-add followed by the rounding to float gives the same bits as the multiply and
// the add; the lanes are independent outputs (or candidates), never a reordered sum.
#pragma once

#include <cstdint>

#include "wavelet/candidates.h"
#include "textio/kernel_path.h"

namespace wavelet::lanes {

// The loaded filter in double precision (exact copies of the float taps).
struct StepFilter {
    const double* low;
    const double* high;
    std::int32_t taps;
};

// Candidates of FORD side by side: term t of candidate c is packed[t * kLanesPerTerm + c];
// the lanes after the 17 candidates hold zeros.
using wavelet::kCandidateCount;
inline constexpr std::int32_t kLanesPerTerm = 24;

// Scratch (doubles) a forward step on n values needs: both parities of the wrapped input.
inline constexpr std::int64_t stepScratchLength(std::int64_t n, std::int32_t taps) { return n + taps + 2; }

// One forward pyramid step on a(0..n-1), n a power of two >= 4, in place: output o draws on
// a((2o + k + shift) AND (n-1)), k = 0..taps-1, where shift = 2 + offset + taps * n.
//   forwardStep(a, n, shift, filter, scratch)

// forwardStep on a and on b, side by side: two filters of the same number of taps, scratch
// of 2 * stepScratchLength(n, taps) doubles.
//   forwardStepPair(a, b, n, shiftA, shiftB, filterA, filterB, scratch)

// One forward Haar level on a(0..2m-1), in place: smooth k at k, detail k at m + k.
//   haarLevel(a, m, scratch)

// Energy E and entropy S of each of the kLanesPerTerm lanes over terms 0..terms-1, with
// E, p and S in float as FORD states them; entropy receives kLanesPerTerm values.
//   packedEntropies(packed, terms, entropy)

// The lanes' natural logarithm L' (lane_kernels.inc) against std::log's L: on every float x
// in (1e-35, 2] and on every path, |L' - L| <= kLogBound * |L'|.
inline constexpr double kLogBound = 0x1p-50;

// ln x of count floats in (1e-35, 2] held in double, as the entropy lanes compute it.
//   logarithms(x, count, lnX)

// One entropy term per value, as packedEntropies adds it: where fraction[i] > 0,
// sum[i] = float(sum[i] - fraction[i] * ln fraction[i]) as the scalar chain on std::log
// gives it (sum[i] and fraction[i] floats held in double); recomputed[i] = 1 where the
// lane's own logarithm could not be proven to give that float and std::log was called.
//   entropyTerms(sum, fraction, count, recomputed)

// A cheaper logarithm R of the lanes, for bounds only (never for a stored value): for every
// double x = w^2, w a nonzero finite float, and on every path, |R(x) - ln x| <= kRoughLogBound
// (absolute: the exponent's part k ln 2 is exact to far below it, the polynomial on the
// reduced argument carries the error). tests/wavelet/rough_log_test.cpp checks it on every
// reduced argument such an x can have.
inline constexpr double kRoughLogBound = 0x1p-18;

// R(x) of count positive doubles, as the lanes compute it.
//   roughLogarithms(x, count, lnX)

// The sums over count floats w that bound an entropy (wavelet/entropy_bound.h): adds
// sum(w^2) to sums[0] and sum(w^2 R(w^2)) over the nonzero w to sums[1], in double, in any
// order (a NaN or an infinity in w makes them not finite).
//   energyLogSums(w, count, sums)

// Double bit patterns of the lanes' logarithm (as 64-bit integers): the reduction
// x = z * 2^k subtracts the bits of 0.7071 (sqrt(1/2)) and keeps k + 512, never negative
// for x above 2^-511, in the exponent field; k becomes a double through 2^52 + (k + 512).
inline constexpr std::int64_t kMagnitudeBits = 0x7FFFFFFFFFFFFFFF;
inline constexpr std::int64_t kExponentBits = 0x7FF0000000000000;
inline constexpr std::int64_t kExponentBias = std::int64_t{512} << 52;
inline constexpr std::int64_t kReductionOffset = 0x3FE6A09E667F3BCD - kExponentBias;
inline constexpr std::int64_t kIntegerMagic = 0x4330000000000000;
inline constexpr double kIntegerOffset = 0x1p52 + 512.0;

// The entry points of one kernel path. A new kernel is one member here and one entry in
// kernelTable (lane_kernels.inc); every path then has it.
struct KernelTable {
    void (*forwardStep)(float* a, std::int32_t n, std::int64_t shift, const StepFilter& filter, double* scratch);
    void (*forwardStepPair)(float* a, float* b, std::int32_t n, std::int64_t shiftA, std::int64_t shiftB,
                            const StepFilter& filterA, const StepFilter& filterB, double* scratch);
    void (*haarLevel)(float* a, std::int32_t m, double* scratch);
    void (*packedEntropies)(const float* packed, std::int64_t terms, float* entropy);
    void (*logarithms)(const double* x, std::int64_t count, double* lnX);
    void (*entropyTerms)(double* sum, const double* fraction, std::int64_t count, unsigned char* recomputed);
    void (*roughLogarithms)(const double* x, std::int64_t count, double* lnX);
    void (*energyLogSums)(const float* w, std::int64_t count, double* sums);
};

// The tables, one per path (lanes_portable.cpp, lanes_avx2.cpp, lanes_avx512.cpp).
extern const KernelTable kPortableKernels;
extern const KernelTable kAvx2Kernels;
extern const KernelTable kAvx512Kernels;

// The table of a path, and of the path in use.
const KernelTable& kernelsFor(textio::KernelPath path);
inline const KernelTable& kernels() { return kernelsFor(textio::kernelPath()); }

}  // namespace wavelet::lanes
