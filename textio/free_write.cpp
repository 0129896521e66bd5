// Free-format output. Layout of one statement:
//   - a line whose first item is a text begins with one blank (the console control
//     character); a line that begins with an integer begins with its field;
//   - texts are copied unchanged; a text behind an integer gets one blank in front;
//   - integers are right-aligned in 12 characters, directly behind what precedes;
//   - a line holds at most 79 characters: an integer field that does not fit begins a
//     new line, a text that does not fit is split, and every line begun this way starts
//     again with one blank;
//   - a statement without items writes a line holding one blank.
#include "textio/free_write.h"

#include <cstring>

#include "textio/channel_table.h"
#include "textio/diagnostics.h"
#include "textio/fields.h"

namespace textio {

namespace {

constexpr std::size_t kLineWidth = 79;
constexpr std::size_t kIntegerWidth = 12;

}  // namespace

int writeFree(int channel, std::span<const Item> items, Branches branches, std::source_location where) {
    return detail::guarded([&] {
        char line[kLineWidth];
        std::size_t length = 0;
        bool afterInteger = false;
        int rc = 0;
        auto append = [&](std::string_view text) {
            if (text.empty()) return;
            std::memcpy(line + length, text.data(), text.size());
            length += text.size();
        };
        auto emit = [&] {  // writes the line and begins the next one with its blank
            rc = detail::writeRecord(channel, std::string_view(line, length), branches, where);
            line[0] = ' ';
            length = 1;
            return rc == 0;
        };
        for (const Item& item : items) {
            if (item.kind == Item::Kind::Text) {
                std::string_view text = item.text;
                if (length == 0) {
                    append(" ");
                } else if (afterInteger) {
                    if (length < kLineWidth) {
                        append(" ");
                    } else if (!emit()) {  // the new line's own blank stands in for the separator
                        return rc;
                    }
                }
                while (text.size() > kLineWidth - length) {
                    const std::size_t room = kLineWidth - length;
                    append(text.substr(0, room));
                    text.remove_prefix(room);
                    if (!emit()) return rc;
                }
                append(text);
                afterInteger = false;
            } else {
                if (length > 0 && length + kIntegerWidth > kLineWidth && !emit()) return rc;
                detail::putIntegerField(line + length, item.value, static_cast<int>(kIntegerWidth));
                length += kIntegerWidth;
                afterInteger = true;
            }
        }
        if (length == 0) append(" ");
        return detail::writeRecord(channel, std::string_view(line, length), branches, where);
    }, where);
}

int writeFree(int channel, std::initializer_list<Item> items, Branches branches, std::source_location where) {
    return writeFree(channel, std::span<const Item>(items.begin(), items.size()), branches, where);
}

}  // namespace textio
