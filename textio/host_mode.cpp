// Host mode (see host_mode.h): one process-wide switch, set once by the embedding host.
#include "textio/host_mode.h"

#include <atomic>

namespace textio {

namespace {
std::atomic<bool> hostModeOn{false};
}

void enableHostMode() { hostModeOn.store(true); }

bool hostMode() { return hostModeOn.load(std::memory_order_relaxed); }

}  // namespace textio
