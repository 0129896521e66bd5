// The thread count of the run (see thread_count.h).
#include "estimator/thread_count.h"

#include <cstdlib>
#include <algorithm>
#include <string>

#include "textio/notice.h"
#include "textio/platform.h"

// Capping at each digit keeps the int64 from overflowing on a digit string of any length: for
// "99999" the fourth digit already gives min(9999, 4096) = 4096, and the count stays there.
// Leading zeros are accepted, so "007" gives 7.
std::optional<std::int32_t> threadCountNamed(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        count = std::min<std::int64_t>(count * 10 + (c - '0'), kMostThreads);
    }
    // Only strings made entirely of zeros, such as "0" or "000", reach this point with a count of
    // 0.
    if (count < 1) return std::nullopt;
    return static_cast<std::int32_t>(count);
}

std::int32_t threadCount() {
    // The processor fallback is capped as well, so threadCount never returns more than
    // kMostThreads.
    const std::int32_t processors = std::min(platform::processorsAvailable(), kMostThreads);
    const char* setting = std::getenv("QX_THREADS");
    if (setting == nullptr) return processors;
    if (const std::optional<std::int32_t> count = threadCountNamed(setting)) return *count;
    textio::writeNotice("quorvelantix: QX_THREADS=\"" + std::string(setting) +
                        "\" is not a whole number from 1 up; using the " + std::to_string(processors) +
                        (processors == 1 ? " processor" : " processors") + " this process may run on");
    return processors;
}
