// Workers for a call, the calling thread watching them for the host (see worker_pool.h).
#include "api/worker_pool.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "api/estimate.h"

namespace api {

namespace {

struct WorkersEnded {
    bool interrupted = false;        // the watch said yes
    std::exception_ptr hookFailure;  // the watch threw this
};

// Every worker on a thread of its own, the calling thread calling the watch while they run.
WorkersEnded runWatched(std::int64_t workers, const std::function<void(std::int64_t)>& work,
                        const std::function<bool()>& watch, std::atomic<bool>& stop) {
    WorkersEnded ended;
    std::mutex mutex;
    std::condition_variable finished;
    std::int64_t running = workers;
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<std::size_t>(workers));
    try {
        for (std::int64_t w = 0; w < workers; ++w)
            pool.emplace_back([&, w] {
                work(w);
                const std::lock_guard lock(mutex);
                if (--running == 0) finished.notify_all();
            });
    } catch (...) {
        stop = true;  // the threads started end their window; the pool joins them
        throw;
    }
    std::unique_lock lock(mutex);
    while (!finished.wait_for(lock, kInterruptPoll, [&] { return running == 0; })) {
        if (ended.interrupted || stop) continue;
        lock.unlock();
        try {
            ended.interrupted = watch();
        } catch (...) {
            ended.hookFailure = std::current_exception();
            ended.interrupted = true;
        }
        if (ended.interrupted) stop = true;
        lock.lock();
    }
    return ended;
}

}  // namespace

void runWorkers(std::int64_t workers, const std::function<void(std::int64_t)>& work,
                const std::function<bool()>& watch, std::atomic<bool>& stop,
                const std::vector<std::exception_ptr>& failures) {
    if (watch) {
        const WorkersEnded ended = runWatched(workers, work, watch, stop);
        if (ended.hookFailure) std::rethrow_exception(ended.hookFailure);
        if (ended.interrupted) throw Interrupted();
    } else {
        std::vector<std::jthread> pool;
        pool.reserve(static_cast<std::size_t>(workers - 1));
        for (std::int64_t w = 1; w < workers; ++w) pool.emplace_back(work, w);
        work(0);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace api
