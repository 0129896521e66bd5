// Free-format output: one call writes the items of one statement as one or more
// whole lines (leading blank before a text, 12-character integer fields,
// lines of at most 79 characters, see free_write.cpp for the layout rules).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <source_location>
#include <span>
#include <string>
#include <string_view>

#include "textio/channels.h"

namespace textio {

struct Item {
    enum class Kind { Text, Integer };
    Kind kind;
    std::string_view text{};
    std::int32_t value = 0;

    Item(std::string_view s) : kind(Kind::Text), text(s) {}
    Item(const char* s) : kind(Kind::Text), text(s) {}
    Item(const std::string& s) : kind(Kind::Text), text(s) {}
    Item(std::int32_t v) : kind(Kind::Integer), value(v) {}
};

int writeFree(int channel, std::span<const Item> items, Branches branches = kNoBranch,
              std::source_location where = std::source_location::current());
int writeFree(int channel, std::initializer_list<Item> items, Branches branches = kNoBranch,
              std::source_location where = std::source_location::current());

}  // namespace textio
