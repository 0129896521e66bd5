// What a host (the Python module, the R package) takes from the layers under the library, so
// that it includes api/ alone: host mode, in which a failure that would end the program's run
// throws instead (textio/host_mode.h), the error it throws, and the diagnostic numbers a host
// maps to its own errors (textio/diagnostic_numbers.h).
#pragma once

#include "textio/diagnostic_numbers.h"
#include "textio/host_mode.h"

namespace api {

using textio::enableHostMode;  // call once, before any work
using textio::RunEnded;        // number(): the diagnostic number, 0 for an end asked for by the code
namespace diagnostic = textio::diagnostic;

}  // namespace api
