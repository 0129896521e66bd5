// Iterative Cooley-Tukey: bit-reversal permutation, then butterflies of growing span.
// Twiddle k is (cos(2*pi*k/n), -sin(2*pi*k/n)), each taken from one library call, never from a
// recurrence, so its error does not grow with n.
#include "tools/fbm/fft.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

namespace fbm {

void forwardFft(std::span<double> re, std::span<double> im) {
  const std::size_t n = re.size();
  if (n < 2) return;

  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }

  std::vector<double> twRe(n / 2), twIm(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k) {
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
    twRe[k] = std::cos(angle);
    twIm[k] = -std::sin(angle);
  }

  // Each pass reads its twiddles from a contiguous copy: strided reads from the full table
  // miss the cache once n is large.
  std::vector<double> passRe(n / 2), passIm(n / 2);
  for (std::size_t span = 2; span <= n; span <<= 1) {
    const std::size_t half = span / 2;
    const std::size_t stride = n / span;
    for (std::size_t j = 0; j < half; ++j) {
      passRe[j] = twRe[j * stride];
      passIm[j] = twIm[j * stride];
    }
    for (std::size_t start = 0; start < n; start += span) {
      for (std::size_t j = 0; j < half; ++j) {
        const double wr = passRe[j], wi = passIm[j];
        const std::size_t a = start + j, b = a + half;
        const double vr = re[b] * wr - im[b] * wi;
        const double vi = re[b] * wi + im[b] * wr;
        re[b] = re[a] - vr;
        im[b] = im[a] - vi;
        re[a] += vr;
        im[a] += vi;
      }
    }
  }
}

}  // namespace fbm
