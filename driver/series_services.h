// Services of the open series for the window loop: the series file is on channel 1,
// its result file on channel 2.
#pragma once

#include <cstdint>

#include "estimator/result_row.h"

void nextSample(float& sample);               // one free-format read into sample; failures end the run;
                                              // a line that gives no value leaves sample as it was
// The same read with every failure coming back instead of ending the run: 0, -1 at the end
// of the data, or the diagnostic number; nothing is written.
int tryNextSample(float& sample);
void writeProgress(std::int32_t counter);     // "+" and the counter in 10 characters
void writeResult(const ResultRow& row);       // one 55-character row
