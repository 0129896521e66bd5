// A working directory whose absolute path is longer than the system takes in one name
// (4096 bytes): the series are read through names relative to it, but the result path,
// built whole from the absolute path, is refused at its open (43) once the result folder
// exists. Shorter paths beyond 256 characters work (driver end-to-end tests).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "console_text.h"
#include "fault_run.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using namespace faults;

// Removes name below the folder open as parent, contents first, by descriptors only.
void removeTree(int parent, const char* name) {
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        DIR* listing = fdopendir(folder);
        std::vector<std::string> names;
        while (const dirent* e = listing != nullptr ? readdir(listing) : nullptr) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        for (const auto& n : names) removeTree(dirfd(listing), n.c_str());
        if (listing != nullptr) closedir(listing);
        unlinkat(parent, name, AT_REMOVEDIR);
    } else {
        unlinkat(parent, name, 0);
    }
}

// A chain of folders below the sandbox root whose absolute path passes a given length,
// made and used through descriptors (no path this long can be named at once).
class DeepFolder {
public:
    DeepFolder(const fs::path& root, std::size_t length) : path_(fs::canonical(root).string()) {
        root_ = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int at = dup(root_);
        for (int k = 0; path_.size() <= length; ++k) {
            const std::string name = "level" + std::to_string(k) + "_" + std::string(240, 'x');
            mkdirat(at, name.c_str(), 0755);
            const int next = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(at);
            at = next;
            if (at < 0) break;
            path_ += "/" + name;
        }
        folder_ = at;
    }
    ~DeepFolder() {
        if (folder_ >= 0) close(folder_);
        if (root_ >= 0) {
            removeTree(root_, ("level0_" + std::string(240, 'x')).c_str());
            close(root_);
        }
    }
    int descriptor() const { return folder_; }
    const std::string& path() const { return path_; }

    void write(const std::string& name, const std::string& content) const {
        const int f = openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(f, 0) << name;
        ASSERT_EQ(::write(f, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        close(f);
    }
    bool isFolder(const std::string& name) const {
        struct stat info {};
        return fstatat(folder_, name.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode);
    }
    bool exists(const std::string& name) const {
        struct stat info {};
        return fstatat(folder_, name.c_str(), &info, 0) == 0;
    }

private:
    std::string path_;
    int root_ = -1;
    int folder_ = -1;
};

TEST(WorkingDirectory, PathBeyondTheSystemLimitEndsWith43AtTheFirstResultFile) {
    if (const std::string why = whyNotHere(); !why.empty()) GTEST_SKIP() << why;
    e2e::Sandbox box;
    const DeepFolder deep(box.root(), 5000);
    ASSERT_GE(deep.descriptor(), 0);
    ASSERT_GT(deep.path().size(), 4096u);
    deep.write("list", "a.dat\nb.dat\n");
    deep.write("a.dat", e2e::sampleLines(120, 1));
    deep.write("b.dat", e2e::sampleLines(856, 2));

    ChildOptions options;
    options.input = kAnswers;
    options.directoryDescriptor = deep.descriptor();
    Child child(options);
    const e2e::RunResult r = child.wait();

    EXPECT_EQ(r.exitStatus, 0x2B);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "quorvelantix: severe (43): file name specification error, unit 2, file " + deep.path() + "/" +
                  kResultA);
    EXPECT_EQ(r.out, e2e::openingText() + e2e::signalCountLine(2) + e2e::dialogueText() + "  File= a.dat\r\n" +
                         " The general number of samples=         120\r\n");
    EXPECT_TRUE(deep.isFolder("Quorvelantix"));
    EXPECT_FALSE(deep.exists(kResultA));
}

}  // namespace
