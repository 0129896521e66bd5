// Uniforms are the top 53 bits of one engine output scaled by 2^-53 (exact): u1 in (0, 1] so that
// its logarithm is finite, u2 in [0, 1).
#include "tools/fbm/normal_source.h"

#include <cmath>
#include <numbers>

namespace fbm {

double NormalSource::next() {
  if (hasSpare) {
    hasSpare = false;
    return spare;
  }
  const double u1 = static_cast<double>((engine() >> 11) + 1) * 0x1p-53;
  const double u2 = static_cast<double>(engine() >> 11) * 0x1p-53;
  const double radius = std::sqrt(-2.0 * std::log(u1));
  const double angle = 2.0 * std::numbers::pi * u2;
  spare = radius * std::sin(angle);
  hasSpare = true;
  return radius * std::cos(angle);
}

}  // namespace fbm
