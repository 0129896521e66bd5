// The command line, consulted only when a file is opened under a blank name: each such
// open takes the next argument that no earlier one has taken.
#pragma once

namespace textio {

// Called once from main; argv[0] (the program) is not an argument.
void setCommandLine(int argc, char** argv);

}  // namespace textio
