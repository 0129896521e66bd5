// Services of the open series for the window loop (see series_services.h): samples come
// from channel 1 one free-format read each, the progress counter goes to the console,
// result rows to channel 2. None has a branch: a failure ends the run.
#include "driver/series_services.h"

#include "textio/channels.h"
#include "textio/formats.h"
#include "textio/free_read.h"
#include "textio/trace.h"

void nextSample(float& sample) {
    textio::Frame frame;
    textio::readFree(textio::kInputFile, {sample});
}

int tryNextSample(float& sample) { return textio::readFree(textio::kInputFile, {sample}, textio::kErrorAndEndBranch); }

void writeProgress(std::int32_t counter) {
    textio::Frame frame;
    textio::writeCount(textio::kConsoleOut, counter);
}

void writeResult(const ResultRow& row) {
    textio::Frame frame;
    textio::writeResultRow(textio::kResultFile, row.timeMark, row.spectralExponent, row.hurstExponent,
                           row.vanishingMoments);
}
