// The four fixed formats. Each formatted write produces exactly one line.
//   count format           "+" then an integer in 10 characters          (11 characters)
//   file-name echo format  a string in 8, then n strings in fields of 1  (8 + n characters)
//   list-entry format      one string field of 256 characters (read only)
//   result-row format      three floats in 15 characters with 6 significant digits,
//                          then an integer in 10                         (55 characters)
#pragma once

#include <cstdint>
#include <source_location>
#include <span>
#include <string>
#include <string_view>

#include "textio/channels.h"

namespace textio {

inline constexpr int kListEntryWidth = 256;
// The result row's fields: the time mark, spectral and Hurst exponents in kResultFloatWidth
// characters each, then the vanishing moments in kMomentsWidth; kResultRowLength in all.
inline constexpr int kResultFloatWidth = 15;
inline constexpr int kMomentsWidth = 10;
inline constexpr int kResultRowLength = 3 * kResultFloatWidth + kMomentsWidth;
// A line holding only this byte ends the data of a list or series file.
inline constexpr char kEndMark = 26;

int writeCount(int channel, std::int32_t counter,
               std::source_location where = std::source_location::current());

// label in the 8-character field, then chars.size() one-character items; n is the
// repeat count of the one-character fields, taken afresh at each write.
int writeFileEcho(int channel, std::string_view label, std::int32_t n, std::span<const char> chars,
                  std::source_location where = std::source_location::current());

int writeResultRow(int channel, float timeMark, float spectral, float hurst, std::int32_t moments,
                   std::source_location where = std::source_location::current());

// Reads the next line into entry, filled with blanks or cut to exactly 256 characters.
int readListEntry(int channel, std::string& entry, Branches branches = kNoBranch,
                  std::source_location where = std::source_location::current());

// Pure field renderers (no I/O), used by the writers above and by tests.
std::string resultRowText(float timeMark, float spectral, float hurst, std::int32_t moments);  // 55 characters
std::string floatField15(float x);                        // 15 characters, 6 significant digits
std::string integerField(std::int64_t value, int width);  // right-aligned; asterisks when too wide

}  // namespace textio
