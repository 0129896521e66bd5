// Allocation failures of buffers and work arrays: severe diagnostics 41 (no memory)
// and 179 (byte count overflow), with the listing of active routines.
#include "textio/memory.h"

#include "textio/diagnostics.h"

namespace textio {

void failAllocation(bool sizeOverflow, std::source_location where) {
    const int number = sizeOverflow ? 179 : 41;
    detail::fail(number, 0, "", kNoBranch, where);
    detail::finishRun(detail::conditionValue(number));  // not reached: the diagnostic is severe
}

}  // namespace textio
