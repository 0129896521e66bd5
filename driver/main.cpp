// Program entry: no arguments of its own; the whole run is in runProgram().
#include "driver/run.h"

int main() { runProgram(); }
