// Standard normal deviates that are the same on every platform and standard library:
// std::mt19937_64 (its output is fixed by the language) feeding a Box-Muller transform written
// here, since the library's normal and canonical distributions differ between implementations.
// Deviates come in pairs (cos, then sin branch); the engine is advanced twice per pair.
#pragma once

#include <cstdint>
#include <random>

namespace fbm {

struct NormalSource {
  explicit NormalSource(std::uint64_t seed) : engine(seed) {}

  double next();

  std::mt19937_64 engine;
  double spare = 0.0;
  bool hasSpare = false;
};

}  // namespace fbm
