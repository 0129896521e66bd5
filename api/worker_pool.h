// Work shared among threads for a call of the estimator library, watched by the host's hooks
// (EstimateOptions::interrupted and progress, joined in one `watch`): without a watch the calling
// thread is worker 0 and the others get threads of their own; with one, every worker gets a
// thread of its own and the calling thread only waits, calling the watch at least every
// kInterruptPoll, so that a host calls back into its interpreter from its own thread. A watch
// that says yes (or throws) sets `stop`, which the workers read between their windows;
// runWorkers returns once every worker has ended.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

namespace api {

// work(w) for w in [0, workers); work keeps its own failures in `failures` (and sets stop for the
// others). Once every worker has ended: what the watch threw, Interrupted where it said yes, else
// the first failure in `failures` is thrown.
void runWorkers(std::int64_t workers, const std::function<void(std::int64_t)>& work,
                const std::function<bool()>& watch, std::atomic<bool>& stop,
                const std::vector<std::exception_ptr>& failures);

}  // namespace api
