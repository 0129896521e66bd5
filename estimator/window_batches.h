// How the windows of a series are shared among threads, the program's and the hosts' alike:
// batches of consecutive windows, handed out in window order, each to the next thread that is
// free. A batch holds about kSamplesPerBatch samples (so that handing it out costs little
// beside its arithmetic), at most kMostWindowsPerBatch windows, and a series is cut into at
// least kBatchesPerThread batches per thread (so that the threads finish together).
#pragma once

#include <algorithm>
#include <cstdint>

inline constexpr std::int64_t kSamplesPerBatch = 8192;
inline constexpr std::int64_t kMostWindowsPerBatch = 128;
inline constexpr std::int64_t kBatchesPerThread = 4;

// Windows per batch (1 .. kMostWindowsPerBatch) for windowCount windows of windowLength samples.
constexpr std::int32_t windowsPerBatch(std::int64_t windowLength, std::int64_t windowCount, std::int64_t threads) {
    const std::int64_t bySize = std::max<std::int64_t>(1, kSamplesPerBatch / std::max<std::int64_t>(windowLength, 1));
    const std::int64_t cuts = std::max<std::int64_t>(1, threads) * kBatchesPerThread;
    const std::int64_t byBalance = (std::max<std::int64_t>(windowCount, 1) + cuts - 1) / cuts;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::min(bySize, byBalance), 1, kMostWindowsPerBatch));
}

// The most windows a batch of windowLength samples holds, whatever the series.
constexpr std::int32_t mostWindowsPerBatch(std::int64_t windowLength) {
    return windowsPerBatch(windowLength, kMostWindowsPerBatch * kBatchesPerThread, 1);
}
