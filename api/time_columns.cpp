// Columns that look like times (see time_columns.h).
#include "api/time_columns.h"

#include <array>
#include <cctype>
#include <cmath>

#include "api/estimate.h"

namespace api {

namespace {

// Names times go by, lower case; a name's plural (years) is taken too.
constexpr std::array<std::string_view, 14> kTimeNames{"year", "yr", "date", "time", "timestamp", "datetime", "month",
                                                      "week", "day", "quarter", "period", "epoch", "doy", "t"};

bool isTimeName(std::string word) {
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string_view name : kTimeNames)
        if (word == name || (word.size() == name.size() + 1 && word.back() == 's' && word.starts_with(name)))
            return true;
    return false;
}

// The name whole, or a word of it: a run of letters and digits ("decimal_year" has the word
// "year"), in any case.
bool namedLikeTimes(std::string_view name) {
    std::string word;
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += c;
            continue;
        }
        if (!word.empty() && isTimeName(word)) return true;
        word.clear();
    }
    return !word.empty() && isTimeName(word);
}

}  // namespace

std::optional<std::string> looksLikeTimes(std::string_view name, std::span<const double> values) {
    const std::string quoted = std::string("column '").append(name).append("'");
    if (namedLikeTimes(name)) return quoted + " is named like the times";
    if (values.size() < 3) return std::nullopt;
    for (std::size_t k = 1; k < values.size(); ++k) {
        const double step = values[k] - values[k - 1];
        if (!std::isfinite(step) || step < 1.0 || step != std::floor(step)) return std::nullopt;
    }
    return quoted + " grows by whole steps, " + valueText(values.front()) + " to " + valueText(values.back());
}

}  // namespace api
