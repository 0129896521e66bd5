// Whether a numeric column of a frame of series holds its times rather than a series: the hosts
// analyse every numeric column as a series, and warn of one that this says looks like times
// (a yearly table's year column gives only NaN rows, and its rows would be read for a series).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace api {

// Why the column `name` of values looks like times: its name is one times go by (year, date,
// time, month, ... in any case, as the name or a word of it), or its values grow by whole steps
// from row to row. None: it looks like a series. The host's warning says it and how to give the
// column as the times.
std::optional<std::string> looksLikeTimes(std::string_view name, std::span<const double> values);

}  // namespace api
