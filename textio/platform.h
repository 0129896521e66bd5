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

// The signals that end the process from outside: SIGINT, SIGTERM and SIGHUP on Linux; Ctrl-C,
// Ctrl-Break and the closing of the console on Windows. While an EndingSignalsHeld lives on a
// thread, one that arrives waits: it ends the process once the last hold of that thread is gone
// (Linux: the thread blocks them and a pending one is delivered when the mask is restored;
// Windows: the console's control handler, see letEndingSignalsWaitForWrites, takes the same lock
// before the process ends). writeHandle holds them for every write, so no signal leaves a block
// of rows or of console lines written in part. Holds nest. On Linux a thread started while a hold
// lives keeps these signals blocked for its whole life (it inherits the mask): the window loop's
// workers are started so, and the signals reach only the main thread, the one that writes.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
};

// Called once by the console program at its start. Windows: installs the console control handler
// that waits for a hold to end before the default handler ends the process (with its usual
// status). Linux: nothing to install; the holds alone do it. Hosts that embed the library
// (Python, R) keep their own handlers and do not call it.
void letEndingSignalsWaitForWrites();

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
bool writeHandle(int handle, const char* data, std::size_t size);  // all bytes or failure; ending signals held
bool seekHandle(int handle, std::uint64_t offset);                 // absolute position
bool cutHandle(int handle, std::uint64_t length);                  // the file ends at length
bool closeHandle(int handle);

}  // namespace platform
