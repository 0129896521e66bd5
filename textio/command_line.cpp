// Keeps copies of the command-line arguments in the text layer's state.
#include "textio/command_line.h"

#include "textio/channel_table.h"

namespace textio {

void setCommandLine(int argc, char** argv) {
    detail::TextState& s = detail::state();
    s.arguments.clear();
    s.nextArgument = 0;
    for (int i = 1; i < argc; ++i) s.arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
}

}  // namespace textio
