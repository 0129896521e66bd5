// Allocation failures of buffers and work arrays. Placeholder until the diagnostics land.
#include "textio/memory.h"

#include <cstdio>
#include <cstdlib>

namespace textio {

void failAllocation(bool sizeOverflow, std::source_location) {
    std::fputs(sizeOverflow ? "Cannot allocate array - overflow on array size calculation.\n"
                            : "insufficient virtual memory\n",
               stderr);
    std::exit(sizeOverflow ? 0xB3 : 0x29);
}

}  // namespace textio
