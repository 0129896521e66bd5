// A result file's bytes read back as rows, strictly: the one reader of the result-row grammar
// for both hosts. Every line must be a row as the program writes it: 55 characters of plain
// text, the time mark, spectral and Hurst exponents right-aligned in fields of 15 characters
// (a number, NaN, Infinity or -Infinity), then the vanishing moments, an integer within 32 bits
// right-aligned in 10. Rows end with CR LF; LF alone and a last row without a line end are read
// too. The first line that is not a row throws ResultRowError; its text names the file, the
// line and the field, what was expected there and what was found, and is the same in both hosts
// and in the tools, which read through the Python module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace api {

class ResultRowError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The values as the file shows them (6 significant digits), in double; one entry per row.
struct ResultRows {
    std::vector<double> time;
    std::vector<double> spectral;
    std::vector<double> hurst;
    std::vector<std::int32_t> moments;
};

// A field of a row: its column in the hosts' frames, its name in messages, its characters.
struct ResultField {
    std::string_view column;
    std::string_view name;
    std::size_t first;  // from 0
    std::size_t last;   // one past the end
};
std::span<const ResultField> resultFields();

// bytes: the whole file; path: the file's name as messages show it.
ResultRows parseResultRows(std::string_view bytes, const std::string& path);

}  // namespace api
