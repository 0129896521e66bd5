// Child process with a fault around it (see child_process.h).
#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform_expectations.h"

namespace fs = std::filesystem;

namespace faults {

namespace {

// Limit on the whole run in wait(); past it the child is killed, the result is marked timed out
// and the test fails.
constexpr int kTimeoutSeconds = 300;

// In the child, between fork and exec: async-signal-safe calls only.
[[noreturn]] void becomeProgram(const ChildOptions& o, char* const* argv, const char* directory, int in, int out,
                                int err) {
    // The pipe ends become descriptors 0, 1 and 2. The originals were made close-on-exec, and the
    // dup2 copies are not, so only these three survive execv. Exit status 127 marks a setup step
    // in the child that failed before the program ran.
    if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    // A user's interrupt must reach the program even when the test runner ignores it.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigaction(SIGINT, &plain, nullptr);
    sigaction(SIGTERM, &plain, nullptr);
    sigaction(SIGPIPE, &plain, nullptr);
    if (o.ignoreFileSizeSignal) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, nullptr);
    } else {
        // With the default action, a write past RLIMIT_FSIZE ends the process with SIGXFSZ, which
        // the FileSizeLimitWithItsSignal case expects.
        sigaction(SIGXFSZ, &plain, nullptr);
    }
    // The signal mask is inherited across fork and execv, so a signal the runner blocks would stay
    // blocked in the program; an empty mask lets the interrupt tests' signals act.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (o.fileSizeLimit >= 0) {
        // Soft and hard limits are both set to the value, so the program cannot raise the soft
        // limit again.
        const rlimit limit{static_cast<rlim_t>(o.fileSizeLimit), static_cast<rlim_t>(o.fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    if (o.addressSpaceLimit >= 0) {
        const rlimit limit{static_cast<rlim_t>(o.addressSpaceLimit), static_cast<rlim_t>(o.addressSpaceLimit)};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    // A descriptor of 0 or more takes precedence, and the path is then ignored. The path was
    // turned into a C string before fork because no allocation may happen here.
    if (o.directoryDescriptor >= 0 ? fchdir(o.directoryDescriptor) != 0 : chdir(directory) != 0) _exit(127);
    // The groups and the group id must be dropped while the process is still root; after setuid it
    // could no longer change them.
    if (o.unprivileged &&
        (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedUser) != 0 || setuid(kUnprivilegedUser) != 0)) {
        _exit(127);
    }
    // execv returns only on failure.
    execv(argv[0], argv);
    _exit(127);
}

}  // namespace

Child::Child(const ChildOptions& options) {
    const fs::path program = e2e::programPath();
    // With no program path the object keeps pid_ -1 and no pipes, so reap() reports it ended at
    // once.
    if (program.empty()) return;
    // The input is written before the child exists, so nothing reads the pipe yet; a write larger
    // than the pipe holds would block forever.
    if (options.input.size() >= 65536) {
        ADD_FAILURE() << "standard input must fit in a pipe";
        return;
    }
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return;
    }
    // The whole input goes in before the child starts: the test never writes to a pipe
    // whose reader may be gone.
    if (write(in[1], options.input.data(), options.input.size()) != static_cast<ssize_t>(options.input.size())) {
        ADD_FAILURE() << "cannot fill standard input";
    }
    // With the write end closed here, the child reads end of file right after the input.
    close(in[1]);

    std::string programName = program.string();
    // argv points into programName and is built before fork, so the child only passes pointers.
    std::vector<char*> argv{programName.data(), nullptr};
    const std::string directory = options.directory.string();
    pid_ = fork();
    if (pid_ == 0) becomeProgram(options, argv.data(), directory.c_str(), in[0], out[1], err[1]);
    // The parent closes the child's ends so that a read on out_ or err_ reaches end of file once
    // the program closes its copies.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
    // After a failed fork the pid stays negative, so reap() and signal() do nothing.
    if (pid_ < 0) ADD_FAILURE() << "fork failed";
}

Child::~Child() {
    if (pid_ > 0 && !ended_) {
        // The kill is followed by a blocking reap, so no zombie remains.
        kill(pid_, SIGKILL);
        reap(true);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
}

void Child::drain(int timeoutMs) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    // With both ends closed, poll would only time out; sleeping keeps the callers' loops paced the
    // same way.
    if (out_ < 0 && err_ < 0) {
        if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return;
    }
    // A timeout or a poll error returns with nothing read.
    if (poll(fds, 2, timeoutMs) <= 0) return;
    int* ends[2] = {&out_, &err_};
    std::string* texts[2] = {&result_.out, &result_.err};
    for (int k = 0; k < 2; ++k) {
        // Each call makes at most one 4096-byte read per ready pipe, so callers loop. When the
        // writer closes, poll reports the end ready and the read returns 0.
        if (*ends[k] < 0 || fds[k].revents == 0) continue;
        char block[4096];
        const ssize_t got = read(*ends[k], block, sizeof block);
        if (got > 0) {
            texts[k]->append(block, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            close(*ends[k]);
            *ends[k] = -1;
        }
    }
}

bool Child::reap(bool block) {
    if (ended_) return true;
    if (pid_ <= 0) return ended_ = true;
    // WNOHANG returns 0 while the child still runs, and status_ is filled only when done equals
    // pid_. A waitpid error also counts as ended, so the waiting loops stop.
    const pid_t done = waitpid(pid_, &status_, block ? 0 : WNOHANG);
    if (done == pid_ || done < 0) ended_ = true;
    return ended_;
}

bool Child::waitUntilOpen(const fs::path& file, std::chrono::seconds limit) {
    std::error_code error;
    // canonical fails for a file that does not exist, which gives false. It also resolves links,
    // so the comparison matches the absolute path the /proc descriptor links give.
    const fs::path wanted = fs::canonical(file, error);
    if (error) return false;
    const fs::path descriptors = "/proc/" + std::to_string(pid_) + "/fd";
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (reap(false)) return false;
        for (const auto& entry : fs::directory_iterator(descriptors, error)) {
            std::error_code ignored;
            // A read_symlink error leaves an empty path, which never equals wanted; a /proc
            // directory that cannot be read gives an empty loop.
            if (fs::read_symlink(entry.path(), ignored) == wanted) return true;
        }
        // Draining serves as the 10 ms pause between scans and keeps the child from blocking on a
        // full output pipe.
        drain(10);
    }
    return false;
}

void Child::signal(int number) const {
    // No signal is sent after the child is reaped, because its pid may then belong to another
    // process.
    if (pid_ > 0 && !ended_) kill(pid_, number);
}

e2e::RunResult Child::wait() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            reap(true);
            result_.timedOut = true;
            ADD_FAILURE() << "the program did not end within " << kTimeoutSeconds << " s";
            break;
        }
        // Draining while waiting lets a child that writes more than a pipe holds go on and end.
        drain(10);
    }
    while (out_ >= 0 || err_ >= 0) drain(1000);
    if (WIFEXITED(status_)) result_.exitStatus = WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) result_.signal = WTERMSIG(status_);
    return result_;
}

std::string whyNotHere() {
    if (e2e::programIsWindows()) return "the fault tests run the Linux program only";
    return "";
}

bool canDropPrivileges() {
    if (geteuid() != 0) return false;
    const std::string program = e2e::programPath().string();
    const pid_t pid = fork();
    if (pid == 0) {
        // The drop is tried in a forked child so that this process stays root. Exit 0 means both
        // that the drop worked and that the program can be executed by that user.
        if (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedUser) != 0 || setuid(kUnprivilegedUser) != 0) _exit(1);
        _exit(access(program.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void openSandboxTo(const e2e::Sandbox& box) {
    // The sandbox's private parent folder is closed to others; the root itself becomes the
    // unprivileged user's, as a user's own working directory would be.
    fs::permissions(box.root().parent_path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    if (chown(box.root().c_str(), kUnprivilegedUser, kUnprivilegedUser) != 0) ADD_FAILURE() << "chown failed";
    // Whatever the umask made of the test's files: what its owner may read, others may too.
    for (const auto& entry : fs::directory_iterator(box.root())) {
        const fs::perms p = entry.status().permissions();
        // A file its owner cannot read stays as it is. For example, a b.dat set to no permissions
        // before this call stays unreadable for the unprivileged user.
        if ((p & fs::perms::owner_read) == fs::perms::none) continue;
        fs::perms add = fs::perms::group_read | fs::perms::others_read;
        if (entry.is_directory()) add |= fs::perms::group_exec | fs::perms::others_exec;
        // Only entries directly in the root are changed; directory_iterator does not descend into
        // folders.
        fs::permissions(entry.path(), add, fs::perm_options::add);
    }
}

std::string whyNotWithTools() {
#ifdef QX_SANITIZED_PROGRAM
    return "the program is built with sanitizers";
#else
    if (std::getenv("QX_PROGRAM_UNDER_VALGRIND") != nullptr) return "the program runs under valgrind";
    return "";
#endif
}

}  // namespace faults
