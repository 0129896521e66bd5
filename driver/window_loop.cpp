// The window loop over one open series: window k holds samples sampleOffset+1 ..
// sampleOffset+windowLength, sampleOffset = (k-1) * windowShift; each sample is read once.
// Buffers are the run-wide ones of the Estimator and of the WindowWorkers; nothing is
// obtained per window here.
// With workers the main thread alone reads the samples, writes the progress counter, the rows
// and every diagnostic, in the order of the loop with one thread: it reads ahead (each read
// with every failure coming back, nothing written), hands the windows over in batches, and
// writes each window's progress and row once its analysis is back. A read that failed ahead
// is read again, in its place, as the loop with one thread reads it; a window whose analysis
// failed on another thread is analysed again on the main thread, in its place. So the
// console, the files and the exit status are those of the loop with one thread.
#include <algorithm>
#include <cstdint>
#include <span>

#include "driver/series_services.h"
#include "driver/window_loop.h"
#include "driver/window_workers.h"
#include "estimator/estimator.h"
#include "estimator/result_row.h"
#include "estimator/window_analysis.h"
#include "estimator/window_batches.h"
#include "textio/channels.h"
#include "textio/files.h"
#include "textio/trace.h"

namespace {

// Reads the samples window k gains into window: all N for the first window, the last shift
// positions after moving the others shift places to the front otherwise. A line that gives no
// value leaves its position as it was, like any free-format read.
// Without staging the values are read into their places. With staging (N values) they are
// read there first and placed once every read has succeeded, so a read that fails (read
// returns non-zero, which only a read with failures coming back does) leaves window as it was.
template <class Read>
int fillWindow(std::span<float> window, std::int32_t shift, bool first, std::span<float> staging, Read read) {
    const auto N = static_cast<std::int32_t>(window.size());
    const std::int32_t from = first ? 0 : N - shift;
    const auto arriving = window.subspan(static_cast<std::size_t>(from));
    if (staging.empty()) {
        if (!first) std::copy(window.begin() + shift, window.end(), window.begin());
        for (float& sample : arriving) (void)read(sample);
        return 0;
    }
    const auto gained = staging.first(arriving.size());
    std::copy(arriving.begin(), arriving.end(), gained.begin());
    for (float& sample : gained)
        if (const int rc = read(sample); rc != 0) return rc;
    if (!first) std::copy(window.begin() + shift, window.end(), window.begin());
    std::copy(gained.begin(), gained.end(), arriving.begin());
    return 0;
}

int readInPlace(float& sample) {
    nextSample(sample);
    return 0;
}

// The row of window k.
ResultRow rowOf(const RunParameters& params, std::int32_t k, const WindowAnalysis& w) {
    return windowRow(params, (k - 1) * params.windowShift, w);
}

// Windows 1 .. count with the workers (see the top of this file).
void runWindowsShared(Estimator& e, const RunParameters& params, std::int32_t count, WindowWorkers& workers) {
    const std::int32_t N = params.windowLength;
    const std::int32_t perBatch = windowsPerBatch(N, count, workers.threadCount());
    const std::span<float> window = e.windowBuffer.span();
    const std::span<float> staging = workers.staging();

    WindowBatch* filling = nullptr;
    std::int32_t nextRead = 1;
    std::int32_t nextWrite = 1;
    bool readAgain = false;  // the read of window nextRead failed ahead: read it again in its place
    while (nextWrite <= count) {
        while (!readAgain && nextRead <= count) {
            if (filling == nullptr) {
                filling = workers.freeBatch();
                if (filling == nullptr) break;
                filling->first = nextRead;
            }
            const std::uint64_t mark = textio::nextLineOffset(textio::kInputFile);
            if (fillWindow(window, params.windowShift, nextRead == 1, staging, tryNextSample) != 0) {
                readAgain = true;
                (void)textio::returnToLine(textio::kInputFile, mark);
                break;
            }
            std::copy(window.begin(), window.end(), filling->window(filling->count, N).begin());
            ++filling->count;
            ++nextRead;
            if (filling->count == perBatch || nextRead > count) {
                workers.submit(filling);
                filling = nullptr;
            }
        }
        if (readAgain && filling != nullptr) {
            if (filling->count > 0) {
                workers.submit(filling);
            } else {
                workers.release(filling);
            }
            filling = nullptr;
        }

        if (workers.oldest() == nullptr) {
            // Only after a read that failed ahead: every window before nextRead is written.
            // Read it as the loop with one thread does (a failure now ends the run in its
            // place), analyse it here and write it.
            fillWindow(window, params.windowShift, nextRead == 1, staging, readInPlace);
            readAgain = false;
            writeProgress(count - nextRead + 1);
            writeResult(rowOf(params, nextRead, analyseWindow(e, params)));
            ++nextRead;
            ++nextWrite;
            continue;
        }

        WindowBatch& batch = workers.awaitOldest(e);
        for (std::int32_t i = 0; i < batch.count; ++i) {
            const std::int32_t k = batch.first + i;
            writeProgress(count - k + 1);
            const WindowAnalysis w = i < batch.analysed ? batch.results[static_cast<std::size_t>(i)]
                                                        : analyseWindow(e, params, batch.window(i, N));
            writeResult(rowOf(params, k, w));
        }
        nextWrite += batch.count;
        workers.release(&batch);
    }
}

}  // namespace

void runWindows(Estimator& e, const RunParameters& params, std::int32_t count, WindowWorkers* workers) {
    textio::Frame frame;
    if (workers != nullptr && workers->workerCount() > 0 &&
        count > windowsPerBatch(params.windowLength, count, workers->threadCount())) {
        runWindowsShared(e, params, count, *workers);
        return;
    }
    for (std::int32_t k = 1; k <= count; ++k) {
        fillWindow(e.windowBuffer.span(), params.windowShift, k == 1, std::span<float>{}, readInPlace);
        writeProgress(count - k + 1);
        writeResult(rowOf(params, k, analyseWindow(e, params)));
    }
}
