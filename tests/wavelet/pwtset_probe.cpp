// Loads the code given as the only argument with PWTSET and prints "loaded" and the
// caller's variable afterwards; a refused code ends the process inside PWTSET.
#include <cstdio>
#include <cstdlib>

#include "wavelet/filter.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::int32_t code = static_cast<std::int32_t>(std::atoi(argv[1]));
    PWTSET(code);
    std::printf("loaded %d\n", static_cast<int>(code));
    return 0;
}
