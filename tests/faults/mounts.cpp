// Mounts in a private namespace (see mounts.h).
#include "mounts.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace faults {

namespace {

// Once per process: a mount namespace of its own, with nothing propagated back.
bool privateNamespace(std::string& why) {
    // The static lambda runs once per process. Its result is kept, so a failed unshare is reported
    // to every later caller without being tried again.
    static std::string failure = [] {
        if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        // Making every mount private, recursively, keeps the mounts made later from propagating
        // out of this namespace.
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("making mounts private: ") + std::strerror(errno);
        return std::string();
    }();
    why = failure;
    return failure.empty();
}

}  // namespace

Mount Mount::smallDisk(const std::filesystem::path& folder, std::size_t bytes) {
    Mount m;
    if (!privateNamespace(m.why_)) return m;
    // For example, bytes 8192 gives "size=8192,mode=0755".
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        m.why_ = std::string("tmpfs: ") + std::strerror(errno);
        return m;
    }
    m.target_ = folder;
    m.mounted_ = true;
    return m;
}

Mount Mount::readOnly(const std::filesystem::path& target) {
    Mount m;
    if (!privateNamespace(m.why_)) return m;
    // A bind mount ignores MS_RDONLY, so the path is first bound onto itself and then remounted
    // read-only as a second step.
    if (mount(target.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        m.why_ = std::string("bind: ") + std::strerror(errno);
        return m;
    }
    m.target_ = target;
    m.mounted_ = true;
    if (mount(nullptr, target.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        m.why_ = std::string("read-only remount: ") + std::strerror(errno);
        // If the remount fails, the bind is undone so the path is left writable as before.
        umount2(target.c_str(), MNT_DETACH);
        m.mounted_ = false;
    }
    return m;
}

Mount::Mount(Mount&& other) noexcept
    : target_(std::move(other.target_)), mounted_(other.mounted_), why_(std::move(other.why_)) {
    // The moved-from object no longer owns the mount, so only one destructor unmounts it.
    other.mounted_ = false;
}

Mount::~Mount() {
    // MNT_DETACH detaches the mount even while something still uses it.
    if (mounted_) umount2(target_.c_str(), MNT_DETACH);
}

}  // namespace faults
