// Fuzz target: the list as the program reads it: a count pass of free-format reads
// without values to the end of the data, a rewind, then one list-entry read per record.
// Input: byte 0 the repeat exponent of the payload, then the payload (the list file).
// Checks against lines split here independently: a line ends at LF, one CR before it (or
// at the end of the data) is dropped, a last line without LF counts, a line holding only
// byte 26 ends the data; each entry is its line cut or filled with blanks to 256
// characters, NUL and every other byte kept.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/memory_file.h"
#include "textio/formats.h"
#include "textio/free_read.h"

namespace {

constexpr int kChannel = 1;

using fuzz::check;

std::vector<std::string> recordsOf(const std::string& text) {
    std::vector<std::string> records;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        std::string line = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
        start = lf == std::string::npos ? text.size() : lf + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "\x1a") break;
        records.push_back(line);
    }
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    if (size < 1) return 0;
    const std::string text = fuzz::expand(data[0], data + 1, size - 1);
    const std::vector<std::string> records = recordsOf(text);

    file.openOn(kChannel, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    std::size_t count = 0;
    while (textio::readFree(kChannel, std::span<const textio::Target>{}, textio::kErrorAndEndBranch) == 0) ++count;
    check(count == records.size(), "count: one record per line up to the end of the data");

    textio::rewindFile(kChannel);
    std::string entry;
    for (const std::string& record : records) {
        check(textio::readListEntry(kChannel, entry, textio::kErrorAndEndBranch) == 0, "entry: a record is read");
        std::string expected = record.substr(0, textio::kListEntryWidth);
        expected.resize(textio::kListEntryWidth, ' ');
        check(entry == expected, "entry: the line cut or filled to 256 characters");
    }
    check(textio::readListEntry(kChannel, entry, textio::kErrorAndEndBranch) == -1, "entry: then the end of the data");
    textio::closeFile(kChannel);
    return 0;
}
