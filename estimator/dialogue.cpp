// The dialogue: each answer is one free-format read (of the console, for the program) with an
// error branch and no end branch, straight into the fields; a read that supplies no value leaves the
// field as it was before the bounds are applied.
#include "estimator/dialogue.h"

#include <cstdint>

#include "textio/channels.h"
#include "textio/free_read.h"
#include "textio/free_write.h"
#include "textio/trace.h"

namespace {

constexpr const char* kQuestions[][2] = {
    {"What is the length of time window (number of samples, * => 64) ?", nullptr},
    {"What is the value of window`s shift= ?", nullptr},
    {"What are the values of initial time mark for series and time step:", "Tini, Tstep=?"},
    {"What is the polynomial order for trend removing ( 1 <= * <= 10 ) ?", nullptr},
};

void writeQuestion(int question, void*) {
    for (const char* line : kQuestions[question - 1])
        if (line) textio::writeFree(textio::kConsoleOut, {line});
}

// Puts the question and reads one integer until the read succeeds.
void askInteger(const DialogueIo& io, int question, std::int32_t& answer) {
    textio::Frame frame;
    do {
        io.ask(question, io.context);
    } while (textio::readFree(io.input, {answer}, textio::kErrorBranch) != 0);
}

void askWindowLength(const DialogueIo& io, RunParameters& params) {
    askInteger(io, 1, params.windowLength);
    if (params.windowLength < kShortestWindow) params.windowLength = kShortestWindow;
}

void askWindowShift(const DialogueIo& io, RunParameters& params) {
    askInteger(io, 2, params.windowShift);
    if (params.windowShift <= 0) params.windowShift = 1;
    if (params.windowShift > params.windowLength) params.windowShift = params.windowLength;
}

// Both lines again after a read error and while the step is not above zero; a step
// that is not a number fails the comparison and is taken.
void askTimeMarks(const DialogueIo& io, RunParameters& params) {
    textio::Frame frame;
    for (;;) {
        io.ask(3, io.context);
        if (textio::readFree(io.input, {params.Tini, params.Tstep}, textio::kErrorBranch) != 0) continue;
        if (!(params.Tstep <= 0.0f)) return;
    }
}

void askTrendOrder(const DialogueIo& io, RunParameters& params) {
    askInteger(io, 4, params.trendOrder);
    if (params.trendOrder < kLowestOrder) params.trendOrder = kLowestOrder;
    if (params.trendOrder > kHighestOrder) params.trendOrder = kHighestOrder;
}

}  // namespace

// The routine listing after a diagnostic names the overload below, the one that asks.
void holdDialogue(RunParameters& params) {
    holdDialogue(params, DialogueIo{textio::kConsoleIn, writeQuestion, nullptr});
}

void holdDialogue(RunParameters& params, const DialogueIo& io) {
    textio::Frame frame;
    askWindowLength(io, params);
    askWindowShift(io, params);
    askTimeMarks(io, params);
    askTrendOrder(io, params);
}
