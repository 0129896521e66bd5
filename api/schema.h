// The estimate's schema, the one home of what the hosts show of it: each result column (name,
// type, meaning, where the value sits in EstimateResult, whether the result file holds it), the
// per-estimate attributes, and each argument (name, kind, default taken from EstimateOptions{},
// choices, old names, rule), in the order the hosts show them. The Python module and the R
// package build their results and argument documentation from these tables; the stubs, the help
// pages' usage and items, the hosts' signatures and the docs' tables are generated from them
// (schema_json.h, scripts/generate-hosts).
//
// Adding a column: a member in EstimateResult filled by estimate(), and one line in columns()
// (schema.cpp); both hosts then carry it. Adding an argument: a member in EstimateOptions with its
// rule in checkOptions, one line in arguments() (for a new kind of text, its names in
// optionsFrom); the hosts pass every argument on by its name, converted by its kind. Then
// scripts/generate-hosts rewrites the stubs, signatures, help page and docs tables (CTest's
// hosts_generated fails until it has); a new column type or argument kind first gets its words
// in each host there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "api/estimate.h"

namespace api {

// Where a column's values sit in an EstimateResult; the alternative gives the column's type.
using ColumnValues = std::variant<std::vector<float> EstimateResult::*, std::vector<std::int32_t> EstimateResult::*,
                                  std::vector<double> EstimateResult::*, std::vector<std::int64_t> EstimateResult::*,
                                  std::vector<Flag> EstimateResult::*>;

struct Column {
    std::string_view name;
    ColumnValues values;
    bool index = false;  // an index into the series: counts from the host's first index (0 Python, 1 R)
    std::string_view doc;
    bool inResultFile = false;  // one of the program's result file's columns, bit for bit
};

// "float32", "int32", "float64", "int64" or "bool" (a Flag): the type of the values as the estimator
// makes them.
std::string_view typeName(const ColumnValues& values);

// One entry per window each, in the order the hosts' frames hold them.
std::span<const Column> columns();

// Values of the whole estimate, beside the columns.
struct Attribute {
    std::string_view name;
    std::string_view type;   // as typeName gives it
    std::string_view shape;  // "windows x levels_used" or "one value"
    std::string_view doc;
    std::optional<ColumnValues> values{};  // a windows x levels_used matrix: its values, row-major
};
std::span<const Attribute> attributes();

// Columns the hosts make themselves from what the series carries, not the estimator: their
// values are the host's own types (a pandas or R time), so they have no type here.
struct HostColumn {
    std::string_view name;
    std::string_view doc;
};
std::span<const HostColumn> hostColumns();

// Where an argument's value goes in EstimateOptions; the alternative gives the argument's kind.
using OptionField = std::variant<std::int64_t EstimateOptions::*, double EstimateOptions::*, Gaps EstimateOptions::*,
                                 Boundary EstimateOptions::*, LevelRange EstimateOptions::*>;

struct Argument {
    std::string name;
    std::optional<OptionField> field;  // none for the series itself
    std::string defaultValue;          // as text; empty when the argument has none
    std::string doc;                   // what it is and its rule
};
// The arguments of the hosts' estimate functions, in their order.
const std::vector<Argument>& arguments();

// Arguments the hosts take themselves, after the estimator's and in this order: what they do
// happens in the host (a progress bar), not in the rows.
struct HostArgument {
    std::string_view name;
    std::string_view defaultValue;  // in words: each host says it in its own terms
    std::string_view doc;
};
std::span<const HostArgument> hostArguments();

// "series", "whole number", "number", "text" (a name among choices) or "levels" ("auto" or a pair
// of whole numbers, the second of which may be None: to the last level).
std::string_view kindName(const Argument& argument);

// The names a text argument takes, in the order the messages list them (its default among
// them); none for the other kinds.
std::vector<std::string_view> choicesOf(const Argument& argument);

// The default of an argument as a JSON value: a number, a string (a name among choices, or the
// levels "auto") or [first, last] (last null: to the last level); empty for an argument without
// a default.
std::string defaultJson(const Argument& argument);

// The argument of that name; std::invalid_argument for a name that is none (a fault of the
// host's code).
const Argument& argumentNamed(std::string_view name);

// A host's value of an argument, converted to its kind by the host: a whole number, a number, a
// text or a pair of whole numbers (an argument left at its default need not be given). Levels are
// the text "auto" or a pair whose None the host passes as kLastLevel.
using ArgumentValue = std::variant<std::int64_t, double, std::string, std::pair<std::int64_t, std::int64_t>>;

// Options from the hosts' values, taken by the arguments' names (the series excluded). A value
// not of its argument's kind, or a name that is no option, is a fault of the host's code
// (std::bad_variant_access, std::invalid_argument); a text is a name among choices, and
// another name is an ArgumentError.
EstimateOptions optionsFrom(const std::vector<std::pair<std::string, ArgumentValue>>& values);

// A value an argument still takes under an old name: the hosts take it with a warning (the
// text) and pass on the current name.
struct Renamed {
    std::string now;
    std::string warning;
};
std::optional<Renamed> renamedValue(std::string_view argument, std::string_view value);

// Every old name still taken, for the hosts' signatures and pages.
struct OldName {
    std::string_view argument;
    std::string_view old;
    std::string_view now;
};
std::span<const OldName> oldNames();

}  // namespace api
