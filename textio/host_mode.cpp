// Host mode (see host_mode.h): one process-wide switch, set once by the embedding host, and
// one per thread for the program's worker threads.
#include "textio/host_mode.h"

#include <atomic>

namespace textio {

namespace {
std::atomic<bool> hostModeOn{false};
thread_local constinit bool throwingOnThisThread = false;
}  // namespace

void enableHostMode() { hostModeOn.store(true); }

bool hostMode() { return throwingOnThisThread || hostModeOn.load(std::memory_order_relaxed); }

ThrowingOnThisThread::ThrowingOnThisThread() : before_(throwingOnThisThread) { throwingOnThisThread = true; }

ThrowingOnThisThread::~ThrowingOnThisThread() { throwingOnThisThread = before_; }

}  // namespace textio
