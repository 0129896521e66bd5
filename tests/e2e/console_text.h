// The program's console lines as they appear on standard output in non-console mode
// (every line unchanged, followed by "\r\n"), for building expected output of
// end-to-end tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace e2e {

// Description, banner and separator: what every run writes first.
std::string openingText();

// "Number of signals=" with the count.
std::string signalCountLine(std::int32_t count);

// The four questions, each asked once.
std::string dialogueText();
std::string question1();  // window length
std::string question2();  // window shift
std::string question3();  // both lines of the time-mark question
std::string question4();  // trend order

// Per series: the echo, the sample count and the empty line.
std::string seriesHeader(std::string_view name, std::int32_t samples);

// Progress records counter, counter-1, ..., 1.
std::string progressLines(std::int32_t counter);

// The three lines and the closing line of a run without a list file.
std::string missingListText();

// A result row's time-mark field for a value that the caller knows renders so
// (e.g. "2021.50" -> "    2021.50    ").
std::string timeField(std::string_view shown);

}  // namespace e2e
