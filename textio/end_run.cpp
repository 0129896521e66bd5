// The ends of a run asked for by the program: with a closing line on channel 6, and the
// normal end. Both close every channel and exit with status 0 (a file that could not be
// completed on disk changes the status, see finishRun).
#include "textio/end_run.h"

#include "textio/console.h"
#include "textio/diagnostics.h"
#include "textio/host_mode.h"

namespace textio {

void endRun(std::string_view closingText) {
    if (hostMode()) throw RunEnded(0, std::string(closingText.empty() ? "Stop - Program terminated." : closingText));
    (void)detail::consoleWriteClosing(closingText.empty() ? std::string_view("Stop - Program terminated.") : closingText);
    detail::finishRun(0);
}

void normalEnd() { detail::finishRun(0); }

}  // namespace textio
