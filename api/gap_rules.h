// The rules that fill or drop the gaps (non-finite samples) of a series before its windows run:
// the hosts' gaps="interpolate" and gaps="drop", the rules of tools/prepare's --gaps interpolate
// and --gaps drop on samples in memory (tests/host_cases/gaps.tsv holds the cases all three run).
// interpolate: a gap before the first value is refused (nothing to interpolate from); the gaps
// after the last value end the series; every other gap gets the value on the straight line
// between the values around its run of gaps. drop: the gaps are left out; the time marks after
// the first gap that follows a value no longer hold, which the warning says.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace api {

struct GapsApplied {
    std::vector<float> samples;          // the series the windows run on
    std::vector<std::int64_t> original;  // index (from 0) in the given series of each of those samples
    std::vector<std::int64_t> filled;    // indices (from 0) of the samples interpolated
    std::vector<std::int64_t> dropped;   // indices (from 0) of the samples left out
};

// SampleError for a gap at the start, named by its index counted from indexBase.
GapsApplied interpolateGaps(std::span<const float> samples, std::int64_t indexBase);

GapsApplied dropGaps(std::span<const float> samples);

// The warning of gaps="drop" where the time marks no longer hold (a gap after the first value),
// with indices counted from indexBase; none otherwise.
std::optional<std::string> droppedWarning(const GapsApplied& applied, std::int64_t indexBase);

}  // namespace api
