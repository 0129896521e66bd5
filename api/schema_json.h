// The estimate's schema (schema.h) as one JSON document, for the generator of what the hosts
// show of it (scripts/generate-hosts): columns, attributes, host columns, arguments (kind,
// default as a JSON value, choices, old names, rule) and host arguments, in the hosts' order;
// and the result file's layout (folder, file name, list width, end mark, the fields of a row) for
// python/quorvelantix/layout.py, which the tools load without the compiled module.
#pragma once

#include <string>

namespace api {

std::string schemaJson();

}  // namespace api
