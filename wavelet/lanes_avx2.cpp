// Lane kernels on AVX2 with FMA: four double lanes. Compiled for that instruction set here
// only (the target pragma below); run only when the processor has it (textio/kernel_path.h).
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/float_constants.h"
#include "wavelet/lane_kernels.h"

#pragma GCC push_options
#pragma GCC target("avx2,fma")

namespace wavelet::lanes {
namespace {

struct Avx2 {
    static constexpr int width = 4;
    static constexpr int group = 6;  // twelve accumulators: enough chains to cover the latency of a tap's rounding
    static constexpr bool slowDivision = false;
    using D = __m256d;
    using M = __m256d;
    static D zero() { return _mm256_setzero_pd(); }
    static D broadcast(double v) { return _mm256_set1_pd(v); }
    static D load(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, D v) { _mm256_storeu_pd(p, v); }
    static D loadFloats(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
    static void storeFloats(float* p, D v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
    static void deinterleave(const float* p, D& even, D& odd) {
        const __m256 f = _mm256_loadu_ps(p);
        const D low = _mm256_cvtps_pd(_mm256_castps256_ps128(f));     // x0 .. x3
        const D high = _mm256_cvtps_pd(_mm256_extractf128_ps(f, 1));  // x4 .. x7
        // unpacklo_pd works inside each 128-bit half, so the pairs come out interleaved. The
        // immediate 0xD8 picks 64-bit elements 0, 2, 1, 3, which restores the order.
        even = _mm256_permute4x64_pd(_mm256_unpacklo_pd(low, high), 0xD8);  // (x0 x4 x2 x6) -> (x0 x2 x4 x6)
        odd = _mm256_permute4x64_pd(_mm256_unpackhi_pd(low, high), 0xD8);
    }
    // Narrowing to float and widening back rounds each lane to the nearest float under the current
    // rounding mode, the rounding each tap must have.
    static D roundToFloat(D v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
    // The fused form rounds once. When a and b hold float values their product is exact in double,
    // so this matches the multiply-then-add of the SSE2 version.
    static D addExactProduct(D a, D b, D c) { return _mm256_fmadd_pd(a, b, c); }
    static D add(D a, D b) { return _mm256_add_pd(a, b); }
    static D sub(D a, D b) { return _mm256_sub_pd(a, b); }
    static D mul(D a, D b) { return _mm256_mul_pd(a, b); }
    static D div(D a, D b) { return _mm256_div_pd(a, b); }
    static M greater(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    static M both(M a, M b) { return _mm256_and_pd(a, b); }
    // blendv takes its second source wherever the mask lane's top bit is set, so ifTrue is passed
    // second.
    static D select(M m, D ifTrue, D ifFalse) { return _mm256_blendv_pd(ifFalse, ifTrue, m); }
    static D max(D a, D b) { return _mm256_max_pd(a, b); }
    static M butNot(M a, M b) { return _mm256_andnot_pd(b, a); }
    // One bit per lane, with lane 0 in bit 0, giving 0 to 15.
    static unsigned laneBits(M m) { return static_cast<unsigned>(_mm256_movemask_pd(m)); }
    static D mulAdd(D a, D b, D c) { return _mm256_fmadd_pd(a, b, c); }
    static D magnitude(D v) { return _mm256_and_pd(v, _mm256_castsi256_pd(_mm256_set1_epi64x(kMagnitudeBits))); }
    static D powerOfTwoIn(D v) { return _mm256_and_pd(v, _mm256_castsi256_pd(_mm256_set1_epi64x(kExponentBits))); }
    // AVX2 has no 64-bit integer to double conversion. biased is (bits - kReductionOffset) shifted
    // down past the 52 mantissa bits, and scale moves it back into the exponent field less
    // kExponentBias. k receives that same integer as a double by OR-ing it with kIntegerMagic and
    // subtracting kIntegerOffset.
    static D binaryParts(D x, D& k) {
        const __m256i bits = _mm256_castpd_si256(x);
        const __m256i biased = _mm256_srli_epi64(_mm256_sub_epi64(bits, _mm256_set1_epi64x(kReductionOffset)), 52);
        const __m256i scale = _mm256_sub_epi64(_mm256_slli_epi64(biased, 52), _mm256_set1_epi64x(kExponentBias));
        k = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(biased, _mm256_set1_epi64x(kIntegerMagic))),
                          _mm256_set1_pd(kIntegerOffset));
        return _mm256_castsi256_pd(_mm256_sub_epi64(bits, scale));
    }
};

#include "wavelet/lane_kernels.inc"

}  // namespace

// Built during static initialisation.
const KernelTable kAvx2Kernels = kernelTable<Avx2>();

}  // namespace wavelet::lanes

#pragma GCC pop_options
