// The dialogue: each answer is one free-format console read with an error branch and
// no end branch, straight into the fields; a read that supplies no value leaves the
// field as it was before the bounds are applied.
#include "driver/dialogue.h"

#include <cstdint>

#include "textio/channels.h"
#include "textio/free_read.h"
#include "textio/free_write.h"
#include "textio/trace.h"

namespace {

// Writes the question and reads one integer until the read succeeds.
void askInteger(const char* question, std::int32_t& answer) {
    textio::Frame frame;
    do {
        textio::writeFree(textio::kConsoleOut, {question});
    } while (textio::readFree(textio::kConsoleIn, {answer}, textio::kErrorBranch) != 0);
}

void askWindowLength(RunParameters& params) {
    askInteger("What is the length of time window (number of samples, * => 64) ?", params.windowLength);
    if (params.windowLength < kShortestWindow) params.windowLength = kShortestWindow;
}

void askWindowShift(RunParameters& params) {
    askInteger("What is the value of window`s shift= ?", params.windowShift);
    if (params.windowShift <= 0) params.windowShift = 1;
    if (params.windowShift > params.windowLength) params.windowShift = params.windowLength;
}

// Both lines again after a read error and while the step is not above zero; a step
// that is not a number fails the comparison and is taken.
void askTimeMarks(RunParameters& params) {
    textio::Frame frame;
    for (;;) {
        textio::writeFree(textio::kConsoleOut, {"What are the values of initial time mark for series and time step:"});
        textio::writeFree(textio::kConsoleOut, {"Tini, Tstep=?"});
        if (textio::readFree(textio::kConsoleIn, {params.Tini, params.Tstep}, textio::kErrorBranch) != 0) continue;
        if (!(params.Tstep <= 0.0f)) return;
    }
}

void askTrendOrder(RunParameters& params) {
    askInteger("What is the polynomial order for trend removing ( 1 <= * <= 10 ) ?", params.trendOrder);
    if (params.trendOrder < kLowestOrder) params.trendOrder = kLowestOrder;
    if (params.trendOrder > kHighestOrder) params.trendOrder = kHighestOrder;
}

}  // namespace

void holdDialogue(RunParameters& params) {
    textio::Frame frame;
    askWindowLength(params);
    askWindowShift(params);
    askTimeMarks(params);
    askTrendOrder(params);
}
