// A fresh working directory for one test, removed afterwards; the test runs inside it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// previous is set by its member initializer before the constructor body changes directory, so the
// destructor can return there.
struct TempDir {
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path path;

    TempDir() {
        char pattern[] = "/tmp/qx_textio_XXXXXX";
        // mkdtemp rewrites the XXXXXX of the writable array in place.
        path = ::mkdtemp(pattern);
        std::filesystem::current_path(path);
    }
    ~TempDir() {
        // The destructor changes back before remove_all, and removal errors are ignored.
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // The type is not copyable, so only one object changes back and removes the directory.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// Both helpers resolve name against the current directory, which is the TempDir while a test runs.
inline void writeBytes(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

inline std::string readBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
