// The list file "list" and the SeriesList: every record of the list is one entry of
// exactly 256 characters (shorter lines filled with blanks, longer ones cut), in file
// order; entries are 1-based. The list is read once per run and lives to its end.
#pragma once

#include <cstdint>
#include <span>

#include "textio/memory.h"

struct SeriesList {
    std::int32_t count = 0;
    textio::Buffer<char> text;  // count entries of 256 characters, one after another

    std::span<char> entry(std::int32_t i);  // i = 1..count
};

// Opens "list" on channel 1 as an existing file; false when it cannot be opened.
bool openList();

// Counts the records of the open list, writes "Number of signals=" with the count,
// reads every entry and closes the list.
void readList(SeriesList& list);
