// The fuzz targets' own checks: a failed one names itself on standard error and aborts,
// which libFuzzer reports as a finding and keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzz
