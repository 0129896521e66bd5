// Gaps filled or dropped before the windows run (see gap_rules.h).
#include "api/gap_rules.h"

#include <cmath>

#include "api/estimate.h"

namespace api {

GapsApplied interpolateGaps(std::span<const float> samples, std::int64_t indexBase) {
    const auto n = static_cast<std::int64_t>(samples.size());
    const auto at = [&](std::int64_t k) { return samples[static_cast<std::size_t>(k)]; };
    // An empty series passes this check and yields an empty result.
    if (n > 0 && !std::isfinite(at(0)))
        throw SampleError(0, indexBase,
                          std::string(" is ").append(valueText(at(0))).append(
                              " before the first value: nothing to interpolate from; give gaps=\"split\" or "
                              "gaps=\"drop\""));
    GapsApplied a;
    std::int64_t end = n;
    while (end > 0 && !std::isfinite(at(end - 1))) --end;
    for (std::int64_t k = end; k < n; ++k) a.dropped.push_back(k);
    a.samples.assign(samples.begin(), samples.begin() + end);
    a.original.resize(static_cast<std::size_t>(end));
    for (std::int64_t k = 0; k < end; ++k) a.original[static_cast<std::size_t>(k)] = k;
    // The scan starts at 1 because sample 0 is known finite; the inner scan stops at or before end
    // - 1, which is finite.
    for (std::int64_t k = 1; k < end; ++k) {
        if (std::isfinite(at(k))) continue;
        std::int64_t b = k;  // the run of gaps [k, b) lies between the values at k - 1 and b
        while (!std::isfinite(at(b))) ++b;
        const double before = at(k - 1), after = at(b);
        // Example: a value of 2 at k - 1, gaps at k and k + 1, and 8 at b = k + 2 give count 3, so
        // the gaps become 2 + 6·1/3 = 4 and 2 + 6·2/3 = 6.
        const auto count = static_cast<double>(b - k + 1);
        for (std::int64_t j = k; j < b; ++j) {
            a.samples[static_cast<std::size_t>(j)] =
                static_cast<float>(before + (after - before) * static_cast<double>(j - k + 1) / count);
            a.filled.push_back(j);
        }
        // This skips the run just filled; b is finite, so the loop's ++k moves past it.
        k = b;
    }
    return a;
}

GapsApplied dropGaps(std::span<const float> samples) {
    GapsApplied a;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        if (std::isfinite(samples[k])) {
            a.samples.push_back(samples[k]);
            a.original.push_back(static_cast<std::int64_t>(k));
        } else {
            a.dropped.push_back(static_cast<std::int64_t>(k));
        }
    }
    return a;
}

std::optional<std::string> droppedWarning(const GapsApplied& a, std::int64_t indexBase) {
    // With no sample kept, there are no time marks to warn about.
    if (a.original.empty()) return std::nullopt;
    const std::int64_t start = a.original.front();
    for (const std::int64_t k : a.dropped) {
        // Gaps before the first kept sample are passed over, but the count below still includes
        // them. Example: [NaN, 1, NaN, 2] keeps indices {1, 3} and drops {0, 2}, so it reports 2
        // samples and sample 2 + indexBase.
        if (k < start) continue;
        const auto count = a.dropped.size();
        return std::to_string(count) + (count == 1 ? " sample" : " samples") +
               " with missing values left out; the time marks after sample " + std::to_string(k + indexBase) +
               " no longer hold (each dropped sample moves the later samples one step earlier)";
    }
    return std::nullopt;
}

}  // namespace api
