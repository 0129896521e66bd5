// Mounts for the file-system faults, made in a private mount namespace of the test
// process: the program started by the test sees them, the rest of the machine never
// does, and they vanish with the process if a test dies before unmounting.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace faults {

// A mount that lasts as long as the object: a tmpfs of a given size (a small disk that
// fills up) or a read-only view of one existing file or folder (a write-protected
// medium). ok() is false, with the reason in why(), where the machine refuses mounts.
class Mount {
public:
    static Mount smallDisk(const std::filesystem::path& folder, std::size_t bytes);
    static Mount readOnly(const std::filesystem::path& target);
    ~Mount();
    Mount(Mount&& other) noexcept;
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    Mount& operator=(Mount&&) = delete;

    bool ok() const { return mounted_; }
    const std::string& why() const { return why_; }

private:
    Mount() = default;
    std::filesystem::path target_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace faults
