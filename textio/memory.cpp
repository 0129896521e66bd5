// Allocation failures of buffers and work arrays: severe diagnostics 41 (no memory)
// and 179 (byte count overflow), with the listing of active routines.
#include "textio/memory.h"

#include "textio/diagnostics.h"
#include "textio/diagnostic_numbers.h"

namespace textio {

void failAllocation(bool sizeOverflow, std::source_location where) {
    const int number = sizeOverflow ? diagnostic::kSizeOverflow : diagnostic::kNoMemory;
    detail::fail(number, 0, "", kNoBranch, where);
    detail::finishRun(detail::conditionValue(number));  // not reached: the diagnostic is severe
}

}  // namespace textio
