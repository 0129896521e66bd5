// Buffers and work arrays of 32-bit values, obtained through the text layer:
// a block that cannot be obtained ends the run with diagnostic 41, a size whose
// byte count overflows ends it with 179. Zero-initialised; released by RAII.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <source_location>
#include <span>

namespace textio {

// Ends the run with 41 (no memory) or 179 (size overflow); never returns.
[[noreturn]] void failAllocation(bool sizeOverflow, std::source_location where);

template <class T>
class Buffer {
public:
    Buffer() = default;
    explicit Buffer(std::int64_t count, std::source_location where = std::source_location::current()) {
        if (count < 0 || static_cast<std::uint64_t>(count) > PTRDIFF_MAX / sizeof(T)) failAllocation(true, where);
        if (count == 0) return;
        p_.reset(new (std::nothrow) T[static_cast<std::size_t>(count)]());
        if (!p_) failAllocation(false, where);
        n_ = static_cast<std::size_t>(count);
    }
    T* data() { return p_.get(); }
    const T* data() const { return p_.get(); }
    std::size_t size() const { return n_; }
    T& operator[](std::size_t i) { return p_[i]; }
    const T& operator[](std::size_t i) const { return p_[i]; }
    std::span<T> span() { return {p_.get(), n_}; }
    std::span<const T> span() const { return {p_.get(), n_}; }

private:
    std::unique_ptr<T[]> p_;
    std::size_t n_ = 0;
};

}  // namespace textio
