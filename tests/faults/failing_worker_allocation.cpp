// Preloaded into the program by the thread fault tests (LD_PRELOAD): an array obtained
// without exceptions (new (std::nothrow) T[n], as the text layer's buffers are) of exactly
// QX_FAIL_BYTES bytes, asked for by any thread but the main one, is refused. Each refusal
// appends one byte to the file QX_FAIL_NOTE, so a test can tell that it happened.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {

std::size_t failingSize() {
    static const std::size_t size = [] {
        const char* text = std::getenv("QX_FAIL_BYTES");
        return text == nullptr ? std::size_t{0} : static_cast<std::size_t>(std::strtoull(text, nullptr, 10));
    }();
    return size;
}

void note() {
    const char* path = std::getenv("QX_FAIL_NOTE");
    if (path == nullptr) return;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    (void)!::write(fd, "x", 1);
    ::close(fd);
}

}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (size != 0 && size == failingSize() && ::gettid() != ::getpid()) {
        note();
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}
