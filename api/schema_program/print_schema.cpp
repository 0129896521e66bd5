// qx-schema, a program of the build (not part of the library, so kept out of the sources the R
// package and the fuzzers take): prints the estimate's schema as JSON (schema_json.h) on standard
// output, for scripts/generate-hosts; exit status 0, or 1 when standard output cannot be written.
#include <cstdio>
#include <string>

#include "api/schema_json.h"

int main() {
    const std::string json = api::schemaJson();
    const bool written = std::fwrite(json.data(), 1, json.size(), stdout) == json.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
