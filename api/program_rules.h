// The program's rules that the hosts and the tools show or follow, each from its one home below
// the library: the bounds of the dialogue's answers (estimator/run_parameters.h), the time mark
// of a sample (estimator/window_estimate.h), the path of an entry's result file
// (textio/result_path.h) and the width of a list entry (textio/formats.h).
#pragma once

#include <cstdint>
#include <string>

namespace api {

extern const std::int32_t kWindowMin;  // the shortest window the dialogue keeps
extern const std::int32_t kWindowMax;  // the longest window that has a padded length
extern const std::int32_t kOrderMin;   // the trend orders the dialogue keeps
extern const std::int32_t kOrderMax;
extern const std::int32_t kListEntryWidth;  // characters of a list line that make its entry

// The program's time mark of sample (numbered from 1) for the time mark t0 of sample 1 and the
// step dt, both float32: (sample - 1) * dt + t0, rounded to float.
float timeMark(std::int32_t sample, float t0, float dt);

// The path of an entry's result file below a working directory ("": relative to it).
std::string resultPath(const std::string& workingDirectory, const std::string& entry);

}  // namespace api
