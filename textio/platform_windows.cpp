// Windows implementation of the platform layer: Win32 handles, no C runtime streams and
// no buffering here (the text layer buffers and writes its own CR LF, so bytes go to
// the handles exactly as given: nothing is translated). Names are bytes in the ANSI code
// page, as for the system's byte-string calls; they are widened here so that paths of
// any length can be used (the long-path prefix is added only where a path needs it).
// Handles of the interface are slots of one table: 0, 1 and 2 are the standard handles.
#include "textio/platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <vector>

// The runtime's start-up code must hand the command line over as typed, without
// expanding wildcards (a file opened under a blank name takes an argument as it stands).
extern "C" {
int _dowildcard = 0;
}

namespace platform {

const char kPathSeparator = '\\';

namespace {

constexpr DWORD kChunk = DWORD{1} << 15;  // bytes per ReadFile/WriteFile call (console limit)
constexpr std::size_t kLongPath = MAX_PATH - 12;  // beyond this a folder needs the long-path prefix

std::vector<HANDLE>& table() {
    static std::vector<HANDLE> handles{GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                                       GetStdHandle(STD_ERROR_HANDLE)};
    return handles;
}

HANDLE lookup(int handle) {
    std::vector<HANDLE>& t = table();
    if (handle < 0 || static_cast<std::size_t>(handle) >= t.size()) return INVALID_HANDLE_VALUE;
    return t[static_cast<std::size_t>(handle)];
}

int remember(HANDLE h) {
    std::vector<HANDLE>& t = table();
    const auto free = std::find(t.begin() + 3, t.end(), INVALID_HANDLE_VALUE);
    if (free != t.end()) {
        *free = h;
        return static_cast<int>(free - t.begin());
    }
    t.push_back(h);
    return static_cast<int>(t.size() - 1);
}

// ANSI code page to UTF-16; false when the bytes are not valid there.
bool widen(std::string_view bytes, std::wstring& wide) {
    wide.clear();
    if (bytes.empty()) return true;
    const int size = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (n <= 0) return false;
    wide.resize(static_cast<std::size_t>(n));
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), n) == n;
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, bytes.data(), n, nullptr, nullptr);
    return bytes;
}

// A name as the system's wide calls take it. A name whose absolute form is short is
// left alone, so that it is resolved exactly as every other program's; a longer one
// becomes that absolute form behind the \\?\ prefix, which the system takes whatever
// its length (a relative name counts with the working directory in front of it).
std::wstring systemName(const std::wstring& name) {
    if (name.starts_with(L"\\\\?\\")) return name;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) return name;
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n);  // n counts the terminating NUL here
    }
    if (full.size() < kLongPath || full.starts_with(L"\\\\?\\")) return name;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\...
    return L"\\\\?\\" + full;
}

// No Windows file system takes a name of more than 255 characters in one folder. Wine,
// on a Unix file system, reports such a name as not found; Windows as an invalid name.
bool hasOverlongComponent(std::wstring_view name) {
    if (name.starts_with(L"\\\\?\\")) name.remove_prefix(4);
    while (!name.empty()) {
        const std::size_t end = name.find_first_of(L"\\/");
        if (std::min(end, name.size()) > 255) return true;
        if (end == std::wstring_view::npos) break;
        name.remove_prefix(end + 1);
    }
    return false;
}

OpenFailure classify(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return OpenFailure::NotFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return OpenFailure::AccessDenied;
        case ERROR_TOO_MANY_OPEN_FILES:
            return OpenFailure::TooManyOpen;
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_UNIT:
        case ERROR_NOT_READY:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_BAD_NETPATH:
            return OpenFailure::NoDevice;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
        case ERROR_INVALID_PARAMETER:
            return OpenFailure::BadName;
        default:
            return OpenFailure::Other;
    }
}

}  // namespace

bool stdoutIsConsole() {
    static const bool console = [] {
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD mode = 0;
        // NUL and serial ports are character devices too, but have no console mode.
        return out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) == FILE_TYPE_CHAR &&
               GetConsoleMode(out, &mode) != 0;
    }();
    return console;
}

std::string workingDirectory() {
    std::wstring wide(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(wide.size()), wide.data());
        if (n == 0) return std::string();
        if (n < wide.size()) {
            wide.resize(n);
            break;
        }
        wide.resize(n);  // n counts the terminating NUL here
    }
    if (wide.starts_with(L"\\\\?\\UNC\\")) wide = L"\\\\" + wide.substr(8);
    else if (wide.starts_with(L"\\\\?\\")) wide.erase(0, 4);
    return narrow(wide);
}

std::int32_t processorsAvailable() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<std::int32_t>(__builtin_popcountll(static_cast<unsigned long long>(process)));
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<std::int32_t>(info.dwNumberOfProcessors) : 1;
}

void makeDirectory(std::string_view relativeName) {
    std::wstring wide;
    if (!widen(relativeName, wide)) return;
    (void)CreateDirectoryW(systemName(wide).c_str(), nullptr);
}

void exitProcess(std::uint32_t condition) { ExitProcess(condition); }

Opened openHandle(const std::string& path, OpenMode mode, bool create, bool empty) {
    std::wstring wide;
    if (path.empty() || !widen(path, wide) || hasOverlongComponent(wide)) return {-1, OpenFailure::BadName};
    DWORD access = 0;
    switch (mode) {
        case OpenMode::ReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
        case OpenMode::ReadOnly: access = GENERIC_READ; break;
        case OpenMode::WriteOnly: access = GENERIC_WRITE; break;
    }
    // Other programs may read and write the file meanwhile, as on the other systems.
    const HANDLE h = CreateFileW(systemName(wide).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {-1, classify(GetLastError())};
    // A folder cannot be opened without a backup flag, so h is never one. Emptying keeps
    // the file's attributes, which recreating it would not.
    if (empty && mode != OpenMode::ReadOnly) {
        LARGE_INTEGER zero{};
        if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) {
            const DWORD error = GetLastError();
            CloseHandle(h);
            return {-1, classify(error)};
        }
    }
    return {remember(h), OpenFailure::None};
}

long long readHandle(int handle, char* buffer, std::size_t size) {
    const HANDLE h = lookup(handle);
    DWORD got = 0;
    if (ReadFile(h, buffer, static_cast<DWORD>(std::min<std::size_t>(size, kChunk)), &got, nullptr)) return got;
    const DWORD error = GetLastError();
    // A pipe whose writer has gone, or a file at its end: the end of the data.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    return -1;
}

namespace {

// Taken by every hold (recursive: holds nest) and, for good, by the console control handler.
CRITICAL_SECTION& writesLock() {
    static CRITICAL_SECTION lock;
    static const bool initialised = (InitializeCriticalSection(&lock), true);
    (void)initialised;
    return lock;
}

// Runs on a thread of its own that the system starts for the event. It waits for the write in
// progress, keeps every other one from starting, and passes the event on: the default handler
// ends the process with its usual status.
BOOL WINAPI waitForWrites(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT)
        EnterCriticalSection(&writesLock());
    return FALSE;
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() { EnterCriticalSection(&writesLock()); }

EndingSignalsHeld::~EndingSignalsHeld() { LeaveCriticalSection(&writesLock()); }

void letEndingSignalsWaitForWrites() {
    (void)writesLock();
    (void)SetConsoleCtrlHandler(waitForWrites, TRUE);
}

bool writeHandle(int handle, const char* data, std::size_t size) {
    const EndingSignalsHeld held;
    const HANDLE h = lookup(handle);
    while (size > 0) {
        DWORD put = 0;
        if (!WriteFile(h, data, static_cast<DWORD>(std::min<std::size_t>(size, kChunk)), &put, nullptr) || put == 0)
            return false;
        data += put;
        size -= put;
    }
    return true;
}

bool seekHandle(int handle, std::uint64_t offset) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(lookup(handle), to, nullptr, FILE_BEGIN) != 0;
}

bool cutHandle(int handle, std::uint64_t length) {
    // SetEndOfFile cuts at the file pointer: move it there and back again, so that the
    // position is left as it was.
    const HANDLE h = lookup(handle);
    LARGE_INTEGER zero{}, here{}, to{};
    to.QuadPart = static_cast<LONGLONG>(length);
    if (!SetFilePointerEx(h, zero, &here, FILE_CURRENT)) return false;
    if (!SetFilePointerEx(h, to, nullptr, FILE_BEGIN)) return false;
    const bool cut = SetEndOfFile(h) != 0;
    return SetFilePointerEx(h, here, nullptr, FILE_BEGIN) != 0 && cut;
}

bool closeHandle(int handle) {
    if (handle < 3) return true;  // the standard handles stay
    std::vector<HANDLE>& t = table();
    if (static_cast<std::size_t>(handle) >= t.size() || t[static_cast<std::size_t>(handle)] == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = CloseHandle(t[static_cast<std::size_t>(handle)]) != 0;
    t[static_cast<std::size_t>(handle)] = INVALID_HANDLE_VALUE;
    return ok;
}

}  // namespace platform
