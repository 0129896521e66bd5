// A line of the program's own on standard error, outside any diagnostic (a setting it could
// not use, say). Console output still buffered is sent first, so the two keep their order.
#pragma once

#include <string_view>

namespace textio {

void writeNotice(std::string_view line);  // line without its line break

}  // namespace textio
