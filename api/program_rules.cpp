// The program's rules handed to the hosts and tools (see program_rules.h).
#include "api/program_rules.h"

#include "estimator/run_parameters.h"
#include "estimator/window_estimate.h"
#include "textio/formats.h"
#include "textio/result_path.h"

namespace api {

// Each bound takes its value from the library's own constant: the window and order bounds from
// estimator/run_parameters.h, the entry width from textio/formats.h.
const std::int32_t kWindowMin = kShortestWindow;
const std::int32_t kWindowMax = kLongestWindow;
const std::int32_t kOrderMin = kLowestOrder;
const std::int32_t kOrderMax = kHighestOrder;
const std::int32_t kListEntryWidth = textio::kListEntryWidth;

// Forwards to the global timeMark with 0 as its second argument, so hosts pass only the sample, t0
// and dt.
float timeMark(std::int32_t sample, float t0, float dt) { return ::timeMark(sample, 0, t0, dt); }

std::string resultPath(const std::string& workingDirectory, const std::string& entry) {
    return ::resultPath(workingDirectory, entry);
}

}  // namespace api
