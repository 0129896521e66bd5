#include "driver/run.h"

#include "textio/end_run.h"

void runProgram() { textio::normalEnd(); }
