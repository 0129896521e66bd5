// Sandbox and process runner of the end-to-end tests (see program_run.h). Standard
// input, output and error are files in a private folder beside the sandbox root, so
// nothing can block on a full pipe and the program sees no terminal.
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace e2e {

namespace {

// ok tells only whether the file could be opened; binary mode keeps every byte, so "\r\n" line
// ends reach the caller as two characters.
std::string slurp(const fs::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    ok = static_cast<bool>(in);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file is truncated first, so a shorter content leaves no tail of an earlier one; a failed
// write is a non-fatal test failure and the test goes on.
void spill(const fs::path& file, std::string_view content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) ADD_FAILURE() << "cannot write " << file;
}

}  // namespace

// QX_E2E_BINARY wins over QX_BINARY, and an empty value counts as unset. The path is made absolute
// against the test process's directory because the child changes into the sandbox before execv,
// where a relative name would no longer resolve. An empty result is what run() checks for.
fs::path programPath() {
    const char* binary = std::getenv("QX_E2E_BINARY");
    if (binary == nullptr || *binary == '\0') binary = std::getenv("QX_BINARY");
    if (binary == nullptr || *binary == '\0') {
        ADD_FAILURE() << "QX_BINARY is not set: run the tests through ctest";
        return {};
    }
    return fs::absolute(binary);
}

// Words are split on any whitespace with no quoting, so "wine  --x" gives {"wine", "--x"} and no
// word can hold a blank.
std::vector<std::string> runnerWords() {
    std::vector<std::string> words;
    const char* runner = std::getenv("QX_RUNNER");
    std::istringstream in(runner != nullptr ? runner : "");
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

namespace {

// The file that execv should start for a command name: as it is when it holds a
// slash, else the first executable of that name on PATH.
std::string executableFor(const std::string& name) {
    // A name with a slash is passed through; since execv runs after the child's chdir, a relative
    // one resolves against the run's working directory.
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    // Without PATH the lookup falls back to the two usual system folders.
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    // A name found nowhere is returned unchanged; execv then fails and the child ends with status
    // 127.
    return name;
}

}  // namespace

// mkdtemp fills in the XXXXXX in place and creates the folder. On failure base_ stays empty, which
// the destructor and runCommand treat as "no sandbox". The captured streams live beside "work",
// not in it, so list() and the program never see them.
Sandbox::Sandbox() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (tmp != nullptr && *tmp != '\0' ? std::string(tmp) : std::string("/tmp")) + "/qx-e2e-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary directory from " << pattern;
        return;
    }
    base_ = pattern;
    root_ = base_ / "work";
    fs::create_directory(root_);
    fs::create_directory(base_ / "streams");
}

Sandbox::~Sandbox() {
    if (base_.empty()) return;
    const char* keep = std::getenv("QX_KEEP_SANDBOX");
    // Any value not starting with '0' keeps the sandbox: "1" keeps it, "0" or "00" removes it.
    if (keep != nullptr && *keep != '\0' && *keep != '0') {
        std::fprintf(stderr, "sandbox kept: %s\n", root_.c_str());
        return;
    }
    std::error_code ignored;
    // Tests may leave folders without write permission; give it back before removing.
    for (auto it = fs::recursive_directory_iterator(base_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        if (it->is_directory(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(base_, ignored);
}

// An empty relative path gives the root itself rather than the root with a trailing separator.
fs::path Sandbox::path(std::string_view relative) const { return relative.empty() ? root_ : root_ / relative; }

void Sandbox::writeFile(std::string_view relative, std::string_view content) const {
    const fs::path file = path(relative);
    // Missing parents are created first, so writeFile("a/b/c", ...) also makes a and a/b.
    fs::create_directories(file.parent_path());
    spill(file, content);
}

void Sandbox::makeDirectory(std::string_view relative) const { fs::create_directories(path(relative)); }

bool Sandbox::exists(std::string_view relative) const { return fs::exists(path(relative)); }

bool Sandbox::isDirectory(std::string_view relative) const { return fs::is_directory(path(relative)); }

std::string Sandbox::readFile(std::string_view relative) const {
    bool ok = false;
    std::string content = slurp(path(relative), ok);
    if (!ok) ADD_FAILURE() << "cannot read " << path(relative);
    return content;
}

std::vector<std::string> Sandbox::list(std::string_view relative) const {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened yields an empty list plus a test failure.
    for (const auto& entry : fs::directory_iterator(path(relative), error)) {
        names.push_back(entry.path().filename().string());
    }
    if (error) ADD_FAILURE() << "cannot list " << path(relative) << ": " << error.message();
    // Sorting makes the result independent of the order the file system returns entries in.
    std::sort(names.begin(), names.end());
    return names;
}

RunResult Sandbox::run(std::string_view input, const std::vector<std::string>& arguments,
                       std::string_view directoryName) const {
    const fs::path program = programPath();
    // No program means a default RunResult: exitStatus -1, empty output, nothing started.
    if (program.empty()) return {};
    std::vector<std::string> command{program.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runCommand(command, input, directoryName);
}

RunResult Sandbox::runCommand(const std::vector<std::string>& command, std::string_view input,
                              std::string_view directoryName) const {
    constexpr int kTimeoutSeconds = 300;
    RunResult result;
    if (command.empty() || base_.empty()) return result;
    const fs::path streams = base_ / "streams";
    const fs::path inFile = streams / "stdin", outFile = streams / "stdout", errFile = streams / "stderr";
    // Standard input is rewritten for every run; the child truncates stdout and stderr, so each
    // result holds only its own run.
    spill(inFile, input);
    const fs::path directory = path(directoryName);

    // Runner words come first, so with QX_RUNNER="wine" the argument list is {wine, program,
    // arguments...}, and only that first word is looked up on PATH.
    std::vector<std::string> words = runnerWords();
    words.insert(words.end(), command.begin(), command.end());
    words.front() = executableFor(words.front());
    // argv points into the strings of words and is built before fork, because the child must not
    // allocate; words must stay alive until execv.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return result;
    }
    if (pid == 0) {
        // Child: only async-signal-safe calls from here on.
        const int in = open(inFile.c_str(), O_RDONLY);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Failing to open a stream file, redirect it or enter the working directory ends the child
        // with 127, the same status a failed execv gives.
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            chdir(directory.c_str()) != 0) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }

    // The parent polls with WNOHANG every 5 ms instead of blocking, so it can enforce the 300 s
    // limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) {
            ADD_FAILURE() << "waitpid failed";
            return result;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // The blocking waitpid reaps the killed child; status then reports signal 9 and
            // exitStatus stays -1.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.timedOut = true;
            ADD_FAILURE() << "the program did not end within " << kTimeoutSeconds << " s";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Exactly one of these holds for a reaped child: exitStatus for a normal exit, signal for a
    // kill.
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);

    bool ok = false;
    // The files are read only after the child has been reaped, when its writes are done.
    result.out = slurp(outFile, ok);
    result.err = slurp(errFile, ok);
    return result;
}

// Every line gets the terminator, the last one too; an empty list gives "".
std::string crlfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

std::string lfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// The inverse of crlfLines: "a\r\nb\r\n" gives {"a", "b"} with no empty last element, a final
// piece without "\r\n" is kept, and a lone "\n" stays inside its line.
std::vector<std::string> splitCrlf(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const auto end = text.find("\r\n");
        if (end == std::string_view::npos) {
            lines.emplace_back(text);
            break;
        }
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 2);
    }
    return lines;
}

std::string sampleLines(int count, unsigned seed) {
    std::string text;
    // Unsigned arithmetic wraps modulo 2^32; the multiplication spreads neighbouring seeds apart
    // before the first step.
    std::uint32_t state = seed * 2654435761u + 12345u;
    double level = 0.0;
    char line[32];
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 lie in [0, 1), so each step of the walk lies in [-0.5,
        // 0.5).
        level += (static_cast<double>(state >> 8) / 16777216.0 - 0.5);
        std::snprintf(line, sizeof line, "%.6f\n", level);
        text += line;
    }
    return text;
}

// The old value is copied because setenv may invalidate the pointer getenv returned; had_ tells an
// unset variable from one set to "".
ScopedEnvironment::ScopedEnvironment(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) {
        had_ = true;
        old_ = old;
    }
    if (value != nullptr) {
        ::setenv(name_.c_str(), value, 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

// Restores exactly the state found at construction: the old value, or no variable at all.
ScopedEnvironment::~ScopedEnvironment() {
    if (had_) {
        ::setenv(name_.c_str(), old_.c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

}  // namespace e2e
