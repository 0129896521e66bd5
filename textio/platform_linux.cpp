// Linux implementation of the platform layer: POSIX descriptors, no buffering here
// (the text layer buffers). Interrupted calls are repeated; short writes are completed; the
// ending signals are held for each write.
#include "textio/platform.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

const char kPathSeparator = '/';

bool stdoutIsConsole() {
    static const bool console = ::isatty(kStdoutHandle) == 1;
    return console;
}

std::string workingDirectory() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
        if (errno != ERANGE) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

std::int32_t processorsAvailable() {
    // The mask may be wider than the default cpu_set_t (more than 1024 CPUs): grow it.
    for (int cpus = 1024; cpus <= (1 << 22); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(static_cast<std::size_t>(cpus));
        if (set == nullptr) break;
        const std::size_t size = CPU_ALLOC_SIZE(static_cast<std::size_t>(cpus));
        const int rc = ::sched_getaffinity(0, size, set);
        const int count = rc == 0 ? CPU_COUNT_S(size, set) : 0;
        const int error = errno;
        CPU_FREE(set);
        if (rc == 0) return count > 0 ? count : 1;
        if (error != EINVAL) break;
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<std::int32_t>(online) : 1;
}

namespace {

// The thread's holds, and its mask from before the outermost one.
thread_local int holds = 0;
thread_local sigset_t maskBeforeHolds;

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
    if (holds++ > 0) return;
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGHUP);
    (void)pthread_sigmask(SIG_BLOCK, &ending, &maskBeforeHolds);
}

EndingSignalsHeld::~EndingSignalsHeld() {
    // A signal that came meanwhile is delivered here, before the call returns.
    if (--holds == 0) (void)pthread_sigmask(SIG_SETMASK, &maskBeforeHolds, nullptr);
}

void letEndingSignalsWaitForWrites() {}

void makeDirectory(std::string_view relativeName) {
    const std::string name(relativeName);
    (void)::mkdir(name.c_str(), 0777);
}

// A build for embedding only (QX_EMBEDDED_ONLY: the R package, which must not end its host's
// process) has no process to end: host mode throws before an end of run comes here, and should
// one come here after all, the host gets an exception.
void exitProcess(std::uint32_t condition) {
#ifdef QX_EMBEDDED_ONLY
    throw std::logic_error("end of the process asked for (status " + std::to_string(condition) +
                           ") in a build for embedding");
#else
    std::exit(static_cast<int>(condition & 0xFFu));
#endif
}

namespace {

OpenFailure classify(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return OpenFailure::NotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
        case EISDIR:
            return OpenFailure::AccessDenied;
        case EMFILE:
        case ENFILE:
            return OpenFailure::TooManyOpen;
        case ENXIO:
        case ENODEV:
            return OpenFailure::NoDevice;
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
        case ELOOP:
            return OpenFailure::BadName;
        default:
            return OpenFailure::Other;
    }
}

}  // namespace

Opened openHandle(const std::string& path, OpenMode mode, bool create, bool empty) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case OpenMode::ReadWrite: flags |= O_RDWR; break;
        case OpenMode::ReadOnly: flags |= O_RDONLY; break;
        case OpenMode::WriteOnly: flags |= O_WRONLY; break;
    }
    if (create) flags |= O_CREAT;
    if (empty && mode != OpenMode::ReadOnly) flags |= O_TRUNC;
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return {-1, classify(errno)};
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return {-1, OpenFailure::AccessDenied};
    }
    return {fd, OpenFailure::None};
}

long long readHandle(int handle, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(handle, buffer, size);
        if (got >= 0) return got;
        if (errno != EINTR) return -1;
    }
}

bool writeHandle(int handle, const char* data, std::size_t size) {
    const EndingSignalsHeld held;
    while (size > 0) {
        const ssize_t put = ::write(handle, data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool seekHandle(int handle, std::uint64_t offset) {
    return ::lseek(handle, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(-1);
}

bool cutHandle(int handle, std::uint64_t length) {
    int rc;
    do {
        rc = ::ftruncate(handle, static_cast<off_t>(length));
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool closeHandle(int handle) { return ::close(handle) == 0 || errno == EINTR; }

}  // namespace platform
