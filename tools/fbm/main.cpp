// qx_fbm HURST LENGTH SEED OUTPUT: writes LENGTH samples of exact fractional Brownian motion with
// Hurst exponent HURST (0 < HURST < 1), unit-variance increments, deterministic from SEED (an
// unsigned 64-bit decimal), one value per line as "%.9g" with "\n" line ends, to the file OUTPUT.
// Exit status 0 on success, 2 for a bad command line, 1 when the output cannot be written.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "tools/fbm/circulant_embedding.h"

namespace {

// Largest length accepted: generation needs about 64 bytes for each sample of the length rounded
// up to a power of two (embedding and transform tables), so 2^26 samples take about 4 GiB.
constexpr unsigned long long maxLength = 1ull << 26;

int usage(const char* why) {
  std::fprintf(stderr,
               "qx_fbm: %s\n"
               "usage: qx_fbm HURST LENGTH SEED OUTPUT\n"
               "  HURST   Hurst exponent, 0 < HURST < 1\n"
               "  LENGTH  number of samples, 1 to %llu\n"
               "  SEED    unsigned 64-bit integer; the same seed gives the same file\n"
               "  OUTPUT  file to write, one value per line\n",
               why, maxLength);
  return 2;
}

bool parseDouble(const char* text, double& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && errno == 0;
}

// Plain decimal digits only: strtoull would take a sign and wrap "-1" around.
bool parseUnsigned(const char* text, unsigned long long& value) {
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return *end == '\0' && errno == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return usage("expected four arguments");
  double hurst = 0.0;
  unsigned long long length = 0, seed = 0;
  if (!parseDouble(argv[1], hurst) || !(hurst > 0.0 && hurst < 1.0)) return usage("HURST must be a number between 0 and 1");
  if (!parseUnsigned(argv[2], length) || length < 1 || length > maxLength) return usage("LENGTH out of range");
  if (!parseUnsigned(argv[3], seed)) return usage("SEED must be an unsigned 64-bit integer");

  std::vector<double> path;
  try {
    path = fbm::fractionalBrownianMotion(hurst, static_cast<std::size_t>(length), static_cast<std::uint64_t>(seed));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qx_fbm: %s\n", e.what());
    return 1;
  }

  std::FILE* out = std::fopen(argv[4], "wb");
  if (!out) {
    std::perror((std::string("qx_fbm: ") + argv[4]).c_str());
    return 1;
  }
  for (double v : path) std::fprintf(out, "%.9g\n", v);
  const bool failed = std::ferror(out) != 0;
  if (std::fclose(out) != 0 || failed) {
    std::fprintf(stderr, "qx_fbm: writing %s failed\n", argv[4]);
    std::remove(argv[4]);
    return 1;
  }
  return 0;
}
