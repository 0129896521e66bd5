// Forward radix-2 discrete Fourier transform, in place, in double.
// X(k) = sum over j of x(j) * exp(-2*pi*i*j*k/n), 0-based indices, n = re.size() = im.size() a
// power of two (the caller's rule, not checked). Real and imaginary parts are kept in two arrays
// and every complex product is written out as (ac - bd, ad + bc), so the result does not depend on
// how a library multiplies complex numbers.
#pragma once

#include <span>

namespace fbm {

void forwardFft(std::span<double> re, std::span<double> im);

}  // namespace fbm
