// The schema as JSON (see schema_json.h): every table of schema.h, every text escaped.
#include "api/schema_json.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "api/result_reader.h"
#include "api/schema.h"
#include "textio/formats.h"
#include "textio/result_path.h"

namespace api {

namespace {

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out.append(1, '\\').append(1, c);
        else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            // The escape is six characters plus the terminator, so the 8-byte buffer always holds
            // it. Four hex digits suffice because c is below 0x20 here.
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out.append(escape);
        } else out.append(1, c);
    }
    return out.append("\"");
}

// {"key": value, ...} from pairs whose values are JSON already.
std::string object(std::initializer_list<std::pair<std::string_view, std::string>> members) {
    // Members are written in the order given, so each table's keys come out in the same order on
    // every run.
    std::string out = "{";
    for (const auto& [key, value] : members)
        out.append(out.size() > 1 ? ", " : "").append(quoted(key)).append(": ").append(value);
    return out.append("}");
}

// Each entry is turned into JSON text by item. The default separator puts every entry on its own
// indented line, and the short lists (choices, old names) pass ", " to stay on one line. An empty
// range gives [].
template <class Range, class Item>
std::string array(const Range& range, Item item, std::string_view separator = ",\n    ") {
    std::string out = "[";
    bool first = true;
    for (const auto& entry : range) {
        out.append(first ? "" : separator).append(item(entry));
        first = false;
    }
    return out.append("]");
}

std::string boolean(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string schemaJson() {
    const std::string columnsJson = array(columns(), [](const Column& c) {
        return object({{"name", quoted(c.name)}, {"type", quoted(typeName(c.values))}, {"index", boolean(c.index)},
                       {"in_result_file", boolean(c.inResultFile)}, {"doc", quoted(c.doc)}});
    });
    const std::string attributesJson = array(attributes(), [](const Attribute& a) {
        return object({{"name", quoted(a.name)}, {"type", quoted(a.type)}, {"shape", quoted(a.shape)},
                       {"doc", quoted(a.doc)}});
    });
    const std::string hostColumnsJson = array(hostColumns(), [](const HostColumn& c) {
        return object({{"name", quoted(c.name)}, {"doc", quoted(c.doc)}});
    });
    // An argument counts as required exactly when defaultJson gives empty text; it then gets a
    // default of null, while default_text keeps the argument's own wording.
    const std::string argumentsJson = array(arguments(), [](const Argument& a) {
        const std::string defaultValue = defaultJson(a);
        std::vector<std::string_view> old;
        // Scans oldNames() for this argument, so several old names keep that table's order, and an
        // argument with none gets [].
        for (const OldName& o : oldNames())
            if (o.argument == a.name) old.push_back(o.old);
        return object({{"name", quoted(a.name)}, {"kind", quoted(kindName(a))},
                       {"required", boolean(defaultValue.empty())},
                       {"default", defaultValue.empty() ? "null" : defaultValue},
                       {"default_text", quoted(a.defaultValue)},
                       {"choices", array(choicesOf(a), quoted, ", ")},
                       {"old_names", array(old, quoted, ", ")}, {"doc", quoted(a.doc)}});
    });
    const std::string hostArgumentsJson = array(hostArguments(), [](const HostArgument& a) {
        return object({{"name", quoted(a.name)}, {"default", quoted(a.defaultValue)}, {"doc", quoted(a.doc)}});
    });
    // The row fields come from the result reader's table, and their first and last are written as
    // bare numbers.
    const std::string fieldsJson = array(resultFields(), [](const ResultField& f) {
        return object({{"column", quoted(f.column)}, {"name", quoted(f.name)}, {"first", std::to_string(f.first)},
                       {"last", std::to_string(f.last)}});
    });
    const std::string resultFileJson =
        object({{"folder", quoted(kResultFolder)}, {"prefix", quoted(kResultPrefix)},
                {"suffix", quoted(kResultExtension)}, {"list_entry_width", std::to_string(textio::kListEntryWidth)},
                {"end_mark", std::to_string(static_cast<int>(textio::kEndMark))}, {"fields", fieldsJson}});
    return object({{"columns", columnsJson}, {"attributes", attributesJson}, {"host_columns", hostColumnsJson},
                   {"arguments", argumentsJson}, {"host_arguments", hostArgumentsJson},
                   {"result_file", resultFileJson}})
        .append("\n");
}

}  // namespace api
