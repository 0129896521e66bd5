// Lane kernels on SSE2, part of every x86-64: two double lanes, multiply then add (the
// product of two floats is exact, so this is the stated tap).
#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/float_constants.h"
#include "wavelet/lane_kernels.h"

namespace wavelet::lanes {
namespace {

// Supplies the two-lane SSE2 operations that lane_kernels.inc is instantiated with, published as
// kPortableKernels. Floats are widened on load and narrowed on store. Comparisons give all-ones or
// all-zero lanes that are combined bitwise. Multiply-adds take two roundings here, where the AVX
// versions fuse them. Every member is static, so no state is shared.
struct Sse2 {
    static constexpr int width = 2;
    static constexpr int group = 4;
    static constexpr bool slowDivision = false;
    using D = __m128d;
    using M = __m128d;
    static D zero() { return _mm_setzero_pd(); }
    static D broadcast(double v) { return _mm_set1_pd(v); }
    static D load(const double* p) { return _mm_loadu_pd(p); }
    static void store(double* p, D v) { _mm_storeu_pd(p, v); }
    // Reads only 64 bits, the two floats the lanes need, and cvtps_pd widens that low pair.
    static D loadFloats(const float* p) {
        return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    }
    // Writes 64 bits, the two narrowed floats in the low half.
    static void storeFloats(float* p, D v) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(_mm_cvtpd_ps(v)));
    }
    static void deinterleave(const float* p, D& even, D& odd) {
        const __m128 f = _mm_loadu_ps(p);
        const D low = _mm_cvtps_pd(f);
        // movehl brings floats 2 and 3 down, so low is (x0 x1) and high is (x2 x3). Unpacking then
        // gives even (x0 x2) and odd (x1 x3).
        const D high = _mm_cvtps_pd(_mm_movehl_ps(f, f));
        even = _mm_unpacklo_pd(low, high);
        odd = _mm_unpackhi_pd(low, high);
    }
    static D roundToFloat(D v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }
    // Two roundings, equal to the fused result only while a and b hold float values, so that their
    // product is exact.
    static D addExactProduct(D a, D b, D c) { return _mm_add_pd(c, _mm_mul_pd(a, b)); }
    static D add(D a, D b) { return _mm_add_pd(a, b); }
    static D sub(D a, D b) { return _mm_sub_pd(a, b); }
    static D mul(D a, D b) { return _mm_mul_pd(a, b); }
    static D div(D a, D b) { return _mm_div_pd(a, b); }
    static M greater(D a, D b) { return _mm_cmpgt_pd(a, b); }
    static M both(M a, M b) { return _mm_and_pd(a, b); }
    // SSE2 has no blend, so this needs each mask lane to be all ones or all zeros, as greater
    // produces.
    static D select(M m, D ifTrue, D ifFalse) { return _mm_or_pd(_mm_and_pd(m, ifTrue), _mm_andnot_pd(m, ifFalse)); }
    static D max(D a, D b) { return _mm_max_pd(a, b); }
    static M butNot(M a, M b) { return _mm_andnot_pd(b, a); }
    static unsigned laneBits(M m) { return static_cast<unsigned>(_mm_movemask_pd(m)); }
    // The product is rounded before the add, so for operands whose product is not exact the result
    // can differ from the FMA versions.
    static D mulAdd(D a, D b, D c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
    static D magnitude(D v) { return _mm_and_pd(v, _mm_castsi128_pd(_mm_set1_epi64x(kMagnitudeBits))); }
    static D powerOfTwoIn(D v) { return _mm_and_pd(v, _mm_castsi128_pd(_mm_set1_epi64x(kExponentBits))); }
    // No 64-bit integer to double conversion exists in SSE2, so k is formed through kIntegerMagic
    // and kIntegerOffset from the same integer that sets scale.
    static D binaryParts(D x, D& k) {
        const __m128i bits = _mm_castpd_si128(x);
        const __m128i biased = _mm_srli_epi64(_mm_sub_epi64(bits, _mm_set1_epi64x(kReductionOffset)), 52);
        const __m128i scale = _mm_sub_epi64(_mm_slli_epi64(biased, 52), _mm_set1_epi64x(kExponentBias));
        k = _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(biased, _mm_set1_epi64x(kIntegerMagic))), _mm_set1_pd(kIntegerOffset));
        return _mm_castsi128_pd(_mm_sub_epi64(bits, scale));
    }
};

#include "wavelet/lane_kernels.inc"

}  // namespace

const KernelTable kPortableKernels = kernelTable<Sse2>();

}  // namespace wavelet::lanes
