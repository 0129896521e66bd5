// Placeholder until the channel table lands.
#include "textio/end_run.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace textio {

void endRun(std::string_view closingText) {
    std::string line(closingText.empty() ? std::string_view("Stop - Program terminated.") : closingText);
    std::fputs((line + "\r\n").c_str(), stdout);
    std::exit(0);
}

void normalEnd() { std::exit(0); }

}  // namespace textio
