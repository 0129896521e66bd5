// Lane kernels on AVX-512F: eight double lanes. Compiled for that instruction set here
// only (the target pragma below); run only when the processor has it (textio/kernel_path.h).
// GCC 12's AVX-512 conversion and extraction intrinsics start from a deliberately
// undefined register and draw a false uninitialised-use warning where they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/float_constants.h"
#include "wavelet/lane_kernels.h"

#pragma GCC push_options
#pragma GCC target("avx512f,avx2,fma")

namespace wavelet::lanes {
namespace {

// Supplies the eight-lane AVX-512F operations that the templates of lane_kernels.inc run on, and
// publishes their instantiation as kAvx512Kernels. Loads widen floats to double and stores narrow
// them back. Comparisons give a bit mask rather than a vector, and both, butNot, select and
// laneBits consume that mask directly. Only AVX-512F is targeted, so the members avoid the
// double-typed logic and the 8-float extract that need AVX512DQ, and work through integer or
// double views instead. Every member is static, so no state is shared.
struct Avx512 {
    static constexpr int width = 8;
    static constexpr int group = 4;
    static constexpr bool slowDivision = true;  // 8 lanes: the packed fractions take the reciprocal
    using D = __m512d;
    using M = __mmask8;
    static D zero() { return _mm512_setzero_pd(); }
    static D broadcast(double v) { return _mm512_set1_pd(v); }
    static D load(const double* p) { return _mm512_loadu_pd(p); }
    static void store(double* p, D v) { _mm512_storeu_pd(p, v); }
    static D loadFloats(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
    static void storeFloats(float* p, D v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
    static void deinterleave(const float* p, D& even, D& odd) {
        const __m512 f = _mm512_loadu_ps(p);
        const D low = _mm512_cvtps_pd(_mm512_castps512_ps256(f));  // x0 .. x7
        // The upper 256 bits are extracted as four doubles and reinterpreted as eight floats,
        // since the 8-float extract needs AVX512DQ.
        const D high = _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(f), 1)));  // x8 .. x15
        // Indices 0 to 7 select from low and 8 to 15 from high, so even becomes x0 x2 ... x14, and
        // the next line gives odd x1 x3 ... x15.
        even = _mm512_permutex2var_pd(low, _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14), high);
        odd = _mm512_permutex2var_pd(low, _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15), high);
    }
    // Narrowing to float and widening back rounds each lane to the nearest float, the rounding
    // each tap must have.
    static D roundToFloat(D v) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(v)); }
    static D addExactProduct(D a, D b, D c) { return _mm512_fmadd_pd(a, b, c); }
    static D add(D a, D b) { return _mm512_add_pd(a, b); }
    static D sub(D a, D b) { return _mm512_sub_pd(a, b); }
    static D mul(D a, D b) { return _mm512_mul_pd(a, b); }
    static D div(D a, D b) { return _mm512_div_pd(a, b); }
    static M greater(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
    static M both(M a, M b) { return static_cast<M>(a & b); }
    // mask_blend takes its second source where the bit is set, so ifTrue is passed second.
    static D select(M m, D ifTrue, D ifFalse) { return _mm512_mask_blend_pd(m, ifFalse, ifTrue); }
    static D max(D a, D b) { return _mm512_max_pd(a, b); }
    static M butNot(M a, M b) { return static_cast<M>(a & ~b); }
    // The mask already has lane i in bit i, giving 0 to 255.
    static unsigned laneBits(M m) { return m; }
    static D mulAdd(D a, D b, D c) { return _mm512_fmadd_pd(a, b, c); }
    static D magnitude(D v) {
        // The AND runs on the integer view, because a double-typed AND needs AVX512DQ.
        return _mm512_castsi512_pd(_mm512_and_epi64(_mm512_castpd_si512(v), _mm512_set1_epi64(kMagnitudeBits)));
    }
    static D powerOfTwoIn(D v) {
        return _mm512_castsi512_pd(_mm512_and_epi64(_mm512_castpd_si512(v), _mm512_set1_epi64(kExponentBits)));
    }
    // Same integer steps as the AVX2 version. biased lands in the exponent field as scale, and k
    // gets the same integer as a double through the kIntegerMagic pattern minus kIntegerOffset.
    static D binaryParts(D x, D& k) {
        const __m512i bits = _mm512_castpd_si512(x);
        const __m512i biased = _mm512_srli_epi64(_mm512_sub_epi64(bits, _mm512_set1_epi64(kReductionOffset)), 52);
        const __m512i scale = _mm512_sub_epi64(_mm512_slli_epi64(biased, 52), _mm512_set1_epi64(kExponentBias));
        k = _mm512_sub_pd(_mm512_castsi512_pd(_mm512_or_si512(biased, _mm512_set1_epi64(kIntegerMagic))),
                          _mm512_set1_pd(kIntegerOffset));
        return _mm512_castsi512_pd(_mm512_sub_epi64(bits, scale));
    }
};

#include "wavelet/lane_kernels.inc"

}  // namespace

// Built during static initialisation under the avx512f target.
const KernelTable kAvx512Kernels = kernelTable<Avx512>();

}  // namespace wavelet::lanes

#pragma GCC pop_options
