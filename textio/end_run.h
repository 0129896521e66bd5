// The three ends of a run. Each closes every connected channel (files stay on
// disk, a pending console line feed is sent) before the process exits.
#pragma once

#include <string_view>

namespace textio {

// End with a closing line on channel 6: the given text, or "Stop - Program terminated."
// when the text is empty. Exit status 0.
[[noreturn]] void endRun(std::string_view closingText = {});

// Normal end after the program's work: close everything, exit status 0.
[[noreturn]] void normalEnd();

}  // namespace textio
