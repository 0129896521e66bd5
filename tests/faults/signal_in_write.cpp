// Preloaded into the program by the signal tests (LD_PRELOAD): a signal that arrives while a
// write is under way, made to come at a chosen byte of a chosen write.
//   - QX_WRITES_NOTE=path: every call of write appends a line "<descriptor> <file> <bytes>" to
//     path, <file> being what the descriptor names (/proc/self/fd), so that a test learns the
//     run's writes in order.
//   - QX_SIGNAL=number, QX_SIGNAL_AT_WRITE=n (from 1, over every call of write, any thread),
//     QX_SIGNAL_AFTER=k: the n-th call writes only its first k bytes (at least 1, at most all but
//     one), sends the signal to the process as kill(1) from outside would, and returns that
//     short count. A caller that holds the signal back goes on with the rest of its bytes before
//     the signal ends it; one that does not is ended with the write cut at byte k.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using WriteCall = ssize_t (*)(int, const void*, size_t);

WriteCall realWrite() {
    static const auto call = reinterpret_cast<WriteCall>(dlsym(RTLD_NEXT, "write"));
    return call;
}

long long setting(const char* name) {
    const char* text = std::getenv(name);
    return text == nullptr ? 0 : std::strtoll(text, nullptr, 10);
}

std::atomic<long long> calls{0};

void note(int fd, size_t size) {
    const char* path = std::getenv("QX_WRITES_NOTE");
    if (path == nullptr) return;
    char target[4096] = "?";
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length > 0) target[length] = '\0';
    const std::string line = std::to_string(fd) + " " + target + " " + std::to_string(size) + "\n";
    const int out = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0) return;
    (void)realWrite()(out, line.data(), line.size());
    ::close(out);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    const long long call = ++calls;
    note(fd, size);
    if (size < 2 || call != setting("QX_SIGNAL_AT_WRITE")) return realWrite()(fd, data, size);
    long long after = setting("QX_SIGNAL_AFTER");
    if (after < 1) after = 1;
    if (after > static_cast<long long>(size) - 1) after = static_cast<long long>(size) - 1;
    const ssize_t put = realWrite()(fd, data, static_cast<size_t>(after));
    ::kill(::getpid(), static_cast<int>(setting("QX_SIGNAL")));
    return put;
}
