// The platform layer: the only place that talks to the operating system.
// Everything above it (the text layer, the driver) is free of platform conditionals:
// the build compiles exactly one of platform_linux.cpp and platform_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

bool stdoutIsConsole();                                  // standard output is a character device
std::string workingDirectory();                          // absolute path of the current directory
void makeDirectory(std::string_view relativeName);       // outcome not looked at
extern const char kPathSeparator;                        // of the result path: slash or backslash
// The processors this process may run on (at least 1): its affinity mask, which follows
// taskset, a container's CPU set and a batch system's allocation on Linux, the process
// affinity on Windows.
std::int32_t processorsAvailable();
// Ends the process with the condition value as its exit status: Windows keeps all
// 32 bits, Linux the low 8.
[[noreturn]] void exitProcess(std::uint32_t condition);

// Handles are small non-negative numbers that the platform file gives out (POSIX
// descriptors on Linux, slots of a handle table on Windows); -1 is none. Standard
// input, output and error are handles 0, 1 and 2; the text layer never closes them.
inline constexpr int kStdinHandle = 0;
inline constexpr int kStdoutHandle = 1;
inline constexpr int kStderrHandle = 2;

enum class OpenMode { ReadWrite, ReadOnly, WriteOnly };

// Why an open was refused, in the categories the diagnostics tell apart.
enum class OpenFailure { None, NotFound, AccessDenied, TooManyOpen, NoDevice, BadName, Other };

struct Opened {
    int handle = -1;
    OpenFailure failure = OpenFailure::None;
};

// path is the file name as given (no NUL inside). create: make a missing file;
// empty: cut an existing file to length zero. A directory is refused as AccessDenied.
Opened openHandle(const std::string& path, OpenMode mode, bool create, bool empty);
long long readHandle(int handle, char* buffer, std::size_t size);  // bytes read, 0 at the end, -1 failure
bool writeHandle(int handle, const char* data, std::size_t size);  // all bytes or failure
bool seekHandle(int handle, std::uint64_t offset);                 // absolute position
bool cutHandle(int handle, std::uint64_t length);                  // the file ends at length
bool closeHandle(int handle);

}  // namespace platform
