// Reading the list: a count pass of reads without values (one record each, empty
// lines included), a rewind, then one list-entry read per record into storage
// obtained once. The list's reads have no error branch: a failure ends the run.
#include "driver/series_list.h"

#include <string>

#include "textio/channels.h"
#include "textio/files.h"
#include "textio/formats.h"
#include "textio/free_read.h"
#include "textio/free_write.h"
#include "textio/trace.h"

namespace {

constexpr std::int64_t kEntryWidth = textio::kListEntryWidth;

std::int32_t countRecords() {
    textio::Frame frame;
    std::int32_t count = 0;
    while (textio::readFree(textio::kInputFile, std::span<const textio::Target>{}, textio::kEndBranch) !=
           textio::kEndOfData) {
        ++count;
    }
    return count;
}

}  // namespace

std::span<char> SeriesList::entry(std::int32_t i) {
    return text.span().subspan(static_cast<std::size_t>((i - 1) * kEntryWidth), static_cast<std::size_t>(kEntryWidth));
}

bool openList() {
    textio::Frame frame;
    return textio::openFile(textio::kInputFile, "list", textio::Status::Old, textio::kErrorBranch) == 0;
}

void readList(SeriesList& list) {
    textio::Frame frame;
    list.count = countRecords();
    textio::writeFree(textio::kConsoleOut, {"Number of signals=", list.count});
    textio::rewindFile(textio::kInputFile);
    list.text = textio::Buffer<char>(list.count * kEntryWidth);
    std::string entry;
    for (std::int32_t i = 1; i <= list.count; ++i) {
        textio::readListEntry(textio::kInputFile, entry);
        entry.copy(list.entry(i).data(), static_cast<std::size_t>(kEntryWidth));
    }
    textio::closeFile(textio::kInputFile);
}
