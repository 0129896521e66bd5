// How many threads share the windows of a series: QX_THREADS when it is a whole number from 1
// up, else the processors the process may run on. Like QX_KERNEL_PATH, it never changes a
// result: the rows, files and console are the same for any number of threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// At most this many threads, whatever is asked: beyond, the bookkeeping of idle threads only
// costs memory.
inline constexpr std::int32_t kMostThreads = 4096;

// A value of QX_THREADS that sets the count: decimal digits only, 1 or more; a count above
// kMostThreads is taken as kMostThreads.
std::optional<std::int32_t> threadCountNamed(std::string_view text);

// Reads QX_THREADS once; a value that is not such a number is named in one line on standard
// error, and the processor count is used.
std::int32_t threadCount();
