// The rounding points of the numerical kernels, in one place.
// Samples, coefficients and stored values are 32-bit floats; a product is formed
// in double from its float operands (exact: 24+24 bits fit in 53), added in double
// to the current value, and the sum is rounded to float once, on store.
#pragma once

namespace numeric {

// float(double(acc) + double(h) * double(a)): one tap of an accumulation held in float.
inline float addProduct(float acc, float h, float a) {
    return static_cast<float>(static_cast<double>(acc) + static_cast<double>(h) * static_cast<double>(a));
}

// Store of a double-precision value into a 32-bit variable.
inline float toFloat(double x) { return static_cast<float>(x); }

}  // namespace numeric
