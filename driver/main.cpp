// Program entry: no arguments of its own (the text layer keeps them for a file opened
// under a blank name); the whole run is in runProgram(). A signal that ends the run waits for
// the write in progress (platform.h).
#include "driver/run.h"
#include "textio/command_line.h"
#include "textio/platform.h"

int main(int argc, char** argv) {
    textio::setCommandLine(argc, argv);
    platform::letEndingSignalsWaitForWrites();
    runProgram();
}
