// Worker threads of the program's window loop, started once per run and kept until its end.
// The main thread fills batches of consecutive windows (window_batches.h) with their samples,
// hands them over in window order and takes them back in that order; the workers, and the
// main thread while it waits, analyse the batches' windows. Each worker has its own Estimator
// and, being a thread of its own, its own filter record and work blocks, so a window's
// analysis is the same whichever thread makes it.
// A worker runs with the text layer throwing (textio::ThrowingOnThisThread): a failure in an
// analysis stops its batch at that window (WindowBatch::analysed) and the worker retires; the
// main thread analyses that window again itself, in its place in the run, so that a
// diagnostic comes where and as it would with one thread. Buffers (the workers' and the
// batches') are obtained without ending the run: what cannot be had means fewer workers.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "estimator/estimator.h"
#include "estimator/run_parameters.h"
#include "estimator/window_analysis.h"

struct WindowBatch {
    std::int32_t first = 0;     // window number of the batch's first window
    std::int32_t count = 0;     // windows in the batch
    std::int32_t analysed = 0;  // windows 0 .. analysed-1 have their result; the others are to be made
    std::unique_ptr<float[]> samples;            // window after window, windowLength samples each
    std::unique_ptr<WindowAnalysis[]> results;   // one per window
    std::span<float> window(std::int32_t i, std::int32_t windowLength) {
        return {samples.get() + static_cast<std::size_t>(i) * static_cast<std::size_t>(windowLength),
                static_cast<std::size_t>(windowLength)};
    }
};

class WindowWorkers {
public:
    // Starts up to threads - 1 workers for windows of params (none for threads <= 1).
    WindowWorkers(const RunParameters& params, std::int32_t threads);
    ~WindowWorkers();  // stops and joins the workers
    WindowWorkers(const WindowWorkers&) = delete;
    WindowWorkers& operator=(const WindowWorkers&) = delete;

    std::int32_t workerCount() const { return workers_; }
    std::int32_t threadCount() const { return workers_ + 1; }  // the workers and the main thread
    std::int32_t batchCapacity() const { return capacity_; }   // windows a batch can hold

    // Room for the samples a window gains before they are placed (windowLength values).
    std::span<float> staging() { return {staging_.get(), static_cast<std::size_t>(params_.windowLength)}; }

    // A batch to fill, or nullptr when every batch is handed over or being filled.
    WindowBatch* freeBatch();
    // Hands a filled batch over for analysis; batches are handed over in window order.
    void submit(WindowBatch* batch);
    // The batch handed over first and not taken back yet, or nullptr.
    WindowBatch* oldest();
    // Waits until the oldest batch is done, analysing batches still waiting on the calling
    // (main) thread meanwhile with its estimator, and takes it back.
    WindowBatch& awaitOldest(Estimator& estimator);
    // Gives a batch back for filling: one taken back, or one being filled that was not handed over.
    void release(WindowBatch* batch);

private:
    enum class State { Free, Filling, Waiting, Working, Done };
    struct Slot {
        WindowBatch batch;
        State state = State::Free;
    };

    void work();
    Slot* slotOf(WindowBatch* batch);
    Slot* takeWaiting();  // under the lock: the oldest waiting batch, now working, or nullptr
    void analyse(Estimator& estimator, WindowBatch& batch) const;

    RunParameters params_;
    std::int32_t capacity_ = 0;
    std::int32_t workers_ = 0;
    std::vector<Slot> slots_;
    struct Ring {  // slots in window order, at most slots_.size()
        std::vector<Slot*> items;
        std::size_t head = 0;
        std::size_t length = 0;
        void push(Slot* slot) { items[(head + length++) % items.size()] = slot; }
        Slot* pop() {
            Slot* slot = items[head];
            head = (head + 1) % items.size();
            --length;
            return slot;
        }
    };
    Ring waiting_;     // handed over, not yet taken by a thread
    Ring handedOver_;  // handed over, not yet taken back
    std::unique_ptr<float[]> staging_;
    std::mutex lock_;
    std::condition_variable workWaiting_;
    std::condition_variable batchDone_;
    std::int32_t started_ = 0;      // workers that have their buffers or have given up
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
