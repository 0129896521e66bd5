// fork/exec of the scenario program; on a pseudo-terminal the parent reads the master
// side until the child has closed it, then collects the exit status.
#include "tests/textio/run_process.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "tests/textio/temp_dir.h"

namespace {

// argv[0] is the program path, the scenario arguments follow, and the list ends with nullptr as
// execv needs. ASAN_OPTIONS lets a failed allocation return null under AddressSanitizer, so
// no-memory and size-overflow reach the program's own diagnostic. If execv returns, _exit(127)
// stops the child before it runs any of the parent's test code.
[[noreturn]] void execScenario(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = QX_TEXTIO_SCENARIO;
    argv.push_back(program.data());
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::setenv("ASAN_OPTIONS", "allocator_may_return_null=1", 1);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

void redirect(const char* name, int fd, int flags) {
    const int file = ::open(name, flags, 0644);
    ::dup2(file, fd);
    ::close(file);
}

// A normal exit gives its status 0..255, and a signal gives 1000 + its number. For example,
// SIGSEGV 11 gives 1011, so a crash never matches an expected status.
int statusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + WTERMSIG(raw); }

}  // namespace

ProcessResult runScenario(const std::vector<std::string>& args, const std::string& input, Console console) {
    ProcessResult result;
    constexpr int kWrite = O_WRONLY | O_CREAT | O_TRUNC;
    if (console != Console::Terminal) {
        // Input goes through the file .stdin in the current, temporary directory, written before
        // fork so the child finds it complete.
        writeBytes(".stdin", input);
        const pid_t pid = ::fork();
        if (pid == 0) {
            redirect(".stdin", 0, O_RDONLY);
            redirect(".stdout", 1, kWrite);
            // dup2(1, 2) makes standard error share standard output's open file and offset. The
            // file then keeps the real order of writes, and err stays empty.
            if (console == Console::SharedOutput) {
                ::dup2(1, 2);
            } else {
                redirect(".stderr", 2, kWrite);
            }
            execScenario(args);
        }
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        result.status = statusOf(raw);
        result.out = readBytes(".stdout");
        result.err = console == Console::SharedOutput ? std::string() : readBytes(".stderr");
        return result;
    }
    termios mode{};
    ::cfmakeraw(&mode);
    mode.c_lflag |= ICANON;  // lines and the end-of-file key as typed, but no echo
    mode.c_iflag |= ICRNL;
    // Byte 4 in the input acts as the end-of-file key, as the "\x04" console case uses.
    mode.c_cc[VEOF] = 4;
    mode.c_cc[VMIN] = 1;
    int master = -1;
    // forkpty puts the child's standard input, output and error on the terminal, and the child
    // then moves standard error to .stderr.
    const pid_t pid = ::forkpty(&master, nullptr, &mode, nullptr);
    if (pid == 0) {
        redirect(".stderr", 2, kWrite);
        execScenario(args);
    }
    // All input is written before any reading; canonical mode holds it until the child reads.
    if (!input.empty()) (void)!::write(master, input.data(), input.size());
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got > 0) {
            result.out.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO: the child has closed the terminal
        }
    }
    ::close(master);
    // The status is collected only after the master side is drained, so the child never waits on a
    // full terminal buffer.
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    result.status = statusOf(raw);
    result.err = readBytes(".stderr");
    return result;
}
