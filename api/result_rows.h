// The program's result rows made from a host's columns: the rules both hosts apply to what they
// are given (four columns of one length, vanishing moments whole and within 32 bits), then the
// program's own row format. Failures throw ArgumentError; the text names the column, the entry
// (counted from indexBase) and the rule.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace api {

// One 55-character row per entry, without line end (the program ends each with CR LF). The
// values are taken as 32-bit floats and a 32-bit moments count, as the program holds them.
std::vector<std::string> formatRows(std::span<const double> time, std::span<const double> spectral,
                                    std::span<const double> hurst, std::span<const double> moments,
                                    std::int64_t indexBase);

std::size_t resultRowLength();  // characters of a row, line end excluded

}  // namespace api
