// Bytes put on a text-layer channel without touching the disk: an anonymous in-memory
// file (memfd) opened on the channel through its /proc/self/fd name, so a fuzz input
// goes through the real open, line splitting, channel table and reads.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "textio/channels.h"
#include "textio/files.h"

namespace fuzz {

class MemoryFile {
public:
    MemoryFile() : descriptor_(memfd_create("qx-fuzz", MFD_CLOEXEC)) {
        if (descriptor_ < 0) std::abort();
        name_ = "/proc/self/fd/" + std::to_string(descriptor_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Replaces the content and connects channel to it ("old" status, error branch).
    void openOn(int channel, const std::uint8_t* data, std::size_t size) {
        if (ftruncate(descriptor_, 0) != 0) std::abort();
        std::size_t done = 0;
        while (done < size) {
            const ssize_t put = pwrite(descriptor_, data + done, size - done, static_cast<off_t>(done));
            if (put <= 0) std::abort();
            done += static_cast<std::size_t>(put);
        }
        if (textio::openFile(channel, name_, textio::Status::Old, textio::kErrorBranch) != 0) std::abort();
    }

private:
    int descriptor_;
    std::string name_;
};

// The payload repeated 2^(k % 8) times, 256 KiB at most: long lines and long files from
// short inputs, past the 64 KiB first block of a line.
inline std::string expand(unsigned k, const std::uint8_t* payload, std::size_t size) {
    const std::string piece(reinterpret_cast<const char*>(payload), size);
    std::string text;
    for (std::size_t n = 0; n < (std::size_t{1} << (k % 8)) && text.size() + size <= (std::size_t{1} << 18); ++n)
        text += piece;
    return text;
}

}  // namespace fuzz
