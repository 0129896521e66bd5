// Program entry: no arguments of its own (the text layer keeps them for a file opened
// under a blank name); the whole run is in runProgram().
#include "driver/run.h"
#include "textio/command_line.h"

int main(int argc, char** argv) {
    textio::setCommandLine(argc, argv);
    runProgram();
}
