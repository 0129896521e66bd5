// Runs the program under test (QX_BINARY) as a child process with a fault arranged
// around it: a file-size or address-space limit, an unprivileged user, a working directory given by
// descriptor (for paths longer than the system's path limit), and a signal sent while
// it runs. Standard input is a pipe holding the given text (then its end); standard
// output and error are pipes drained while the child runs, so no file-size limit or
// file permission touches them. The outcome is an e2e::RunResult, as with Sandbox::run.
//
//   faults::ChildOptions o;
//   o.directory = box.root();
//   o.fileSizeLimit = 4096;
//   faults::Child child(o);
//   e2e::RunResult r = child.wait();
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "program_run.h"

namespace faults {

inline constexpr uid_t kUnprivilegedUser = 65534;  // "nobody"

struct ChildOptions {
    std::string input;                     // all of standard input
    std::filesystem::path directory;       // working directory ...
    int directoryDescriptor = -1;          // ... or this open folder, when >= 0
    long long fileSizeLimit = -1;          // RLIMIT_FSIZE in bytes; < 0 leaves it as it is
    long long addressSpaceLimit = -1;      // RLIMIT_AS in bytes; < 0 leaves it as it is
    bool ignoreFileSizeSignal = false;     // SIGXFSZ ignored: a write past the limit fails (EFBIG)
    bool unprivileged = false;             // runs as kUnprivilegedUser with no groups
};

class Child {
public:
    explicit Child(const ChildOptions& options);  // starts the program; a failure fails the test
    ~Child();                                     // a child still running is killed
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // Waits until the child holds file open (one of its descriptors names it); false when
    // the child ended first or the time ran out.
    bool waitUntilOpen(const std::filesystem::path& file, std::chrono::seconds limit = std::chrono::seconds(60));
    void signal(int number) const;
    // Waits for the end (killing the child after 5 minutes) and returns what it wrote.
    e2e::RunResult wait();

private:
    void drain(int timeoutMs);  // reads what the pipes hold, waiting at most timeoutMs
    bool reap(bool block);      // true once the child has ended

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    int status_ = 0;
    bool ended_ = false;
    e2e::RunResult result_;
};

// Why these tests cannot run here ("" when they can): they arrange faults of the Linux
// system around the Linux program, not around a Windows one.
std::string whyNotHere();

// Why the program under test cannot take a fault of the process around it, a preloaded library or
// an address-space limit ("" when it can): a sanitizer or valgrind (QX_PROGRAM_UNDER_VALGRIND, set
// by the memcheck pass) needs its own allocator first and far more address space, and makes a long
// run very slow.
std::string whyNotWithTools();

// Whether an unprivileged child can be made here: true when this process may change its
// user (it runs as root) and the program is executable by kUnprivilegedUser.
bool canDropPrivileges();

// Lets kUnprivilegedUser reach the sandbox and create the result folder in its root.
void openSandboxTo(const e2e::Sandbox& box);

}  // namespace faults
