// Notices on standard error (see notice.h).
#include "textio/notice.h"

#include <string>

#include "textio/console.h"
#include "textio/diagnostics.h"

namespace textio {

void writeNotice(std::string_view line) {
    (void)detail::consoleFlush();
    detail::writeError(std::string(line) + "\n");
}

}  // namespace textio
