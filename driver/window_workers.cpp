// The worker threads of the window loop (see window_workers.h). One lock guards the slots'
// states and the queue of waiting batches; a batch's samples and results belong to whoever
// holds it in its state (the main thread while Free or Filling, one analysing thread while
// Working, the main thread again once Done).
#include "driver/window_workers.h"

#include <new>
#include <system_error>

#include "estimator/window_batches.h"
#include "textio/host_mode.h"
#include "textio/platform.h"

namespace {

constexpr std::int32_t kSlotsPerThread = 2;

}  // namespace

// Nothing here throws once a thread runs: every allocation that may fail comes first, and a
// worker that cannot be started or set up is one worker fewer.
WindowWorkers::WindowWorkers(const RunParameters& params, std::int32_t threads)
    : params_(params), capacity_(mostWindowsPerBatch(params.windowLength)) {
    if (threads <= 1) return;
    const auto N = static_cast<std::size_t>(params.windowLength);
    const auto perBatch = static_cast<std::size_t>(capacity_);
    const std::int64_t wanted = static_cast<std::int64_t>(threads) * kSlotsPerThread;
    slots_ = std::vector<Slot>(static_cast<std::size_t>(wanted));
    std::size_t obtained = 0;
    for (Slot& slot : slots_) {
        slot.batch.samples.reset(new (std::nothrow) float[perBatch * N]);
        slot.batch.results.reset(new (std::nothrow) WindowAnalysis[perBatch]);
        if (!slot.batch.samples || !slot.batch.results) break;
        ++obtained;
    }
    slots_.resize(obtained);
    staging_.reset(new (std::nothrow) float[N]);
    // Fewer than two batches leave no room for the main thread to fill one while another is analysed.
    if (obtained < 2 || !staging_) {
        slots_.clear();
        return;
    }
    waiting_.items.assign(obtained, nullptr);
    handedOver_.items.assign(obtained, nullptr);

    const std::int64_t wantedWorkers = std::min<std::int64_t>(threads - 1, static_cast<std::int64_t>(obtained) - 1);
    std::int32_t launched = 0;
    try {
        // Started with the ending signals held, the workers keep them blocked: a signal reaches
        // only the main thread, which holds it back while it writes (platform.h).
        const platform::EndingSignalsHeld held;
        threads_.reserve(static_cast<std::size_t>(wantedWorkers));
        for (; launched < wantedWorkers; ++launched) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // a thread the system would not start: fewer workers
    } catch (const std::bad_alloc&) {
    }
    std::unique_lock hold(lock_);
    batchDone_.wait(hold, [&] { return started_ == launched; });
}

WindowWorkers::~WindowWorkers() {
    {
        const std::lock_guard hold(lock_);
        stopping_ = true;
    }
    workWaiting_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WindowWorkers::work() {
    const textio::ThrowingOnThisThread throwing;
    Estimator estimator;
    bool ready = true;
    try {
        setUpEstimator(params_, estimator);
    } catch (...) {
        ready = false;  // no buffers for this worker: it never takes a batch
    }
    {
        const std::lock_guard hold(lock_);
        ++started_;
        if (ready) ++workers_;
    }
    batchDone_.notify_all();
    if (!ready) return;

    for (;;) {
        Slot* slot = nullptr;
        {
            std::unique_lock hold(lock_);
            workWaiting_.wait(hold, [&] { return stopping_ || waiting_.length > 0; });
            if (stopping_) return;
            slot = takeWaiting();
        }
        analyse(estimator, slot->batch);
        const bool whole = slot->batch.analysed == slot->batch.count;
        {
            const std::lock_guard hold(lock_);
            slot->state = State::Done;
        }
        batchDone_.notify_all();
        if (!whole) return;  // its failure is the main thread's to report; this worker retires
    }
}

WindowWorkers::Slot* WindowWorkers::takeWaiting() {
    if (waiting_.length == 0) return nullptr;
    Slot* slot = waiting_.pop();
    slot->state = State::Working;
    return slot;
}

void WindowWorkers::analyse(Estimator& estimator, WindowBatch& batch) const {
    try {
        for (; batch.analysed < batch.count; ++batch.analysed) {
            const auto i = static_cast<std::size_t>(batch.analysed);
            batch.results[i] = analyseWindow(estimator, params_, batch.window(batch.analysed, params_.windowLength));
        }
    } catch (...) {
        // Window batch.analysed failed; the main thread analyses it again in its place.
    }
}

WindowWorkers::Slot* WindowWorkers::slotOf(WindowBatch* batch) {
    for (Slot& slot : slots_)
        if (&slot.batch == batch) return &slot;
    return nullptr;
}

WindowBatch* WindowWorkers::freeBatch() {
    const std::lock_guard hold(lock_);
    for (Slot& slot : slots_) {
        if (slot.state != State::Free) continue;
        slot.state = State::Filling;
        slot.batch.first = 0;
        slot.batch.count = 0;
        slot.batch.analysed = 0;
        return &slot.batch;
    }
    return nullptr;
}

void WindowWorkers::submit(WindowBatch* batch) {
    {
        const std::lock_guard hold(lock_);
        Slot* slot = slotOf(batch);
        slot->state = State::Waiting;
        waiting_.push(slot);
        handedOver_.push(slot);
    }
    workWaiting_.notify_one();
}

WindowBatch* WindowWorkers::oldest() {
    const std::lock_guard hold(lock_);
    return handedOver_.length == 0 ? nullptr : &handedOver_.items[handedOver_.head]->batch;
}

WindowBatch& WindowWorkers::awaitOldest(Estimator& estimator) {
    std::unique_lock hold(lock_);
    Slot* const awaited = handedOver_.pop();
    while (awaited->state != State::Done) {
        if (Slot* slot = takeWaiting()) {
            hold.unlock();
            {
                const textio::ThrowingOnThisThread throwing;
                analyse(estimator, slot->batch);
            }
            hold.lock();
            slot->state = State::Done;
            continue;
        }
        batchDone_.wait(hold);
    }
    return awaited->batch;
}

void WindowWorkers::release(WindowBatch* batch) {
    const std::lock_guard hold(lock_);
    slotOf(batch)->state = State::Free;
}
