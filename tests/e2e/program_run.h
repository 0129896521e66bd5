// Harness for end-to-end tests: runs the built program as a separate process in a fresh
// temporary directory, with a given standard input and command line, and captures its
// standard output, standard error and exit status byte for byte.
//
// Usage:
//   e2e::Sandbox box;                                  // fresh directory, removed afterwards
//   box.writeFile("list", "a.dat\n");                  // files relative to the sandbox
//   box.writeFile("a.dat", e2e::sampleLines(100));
//   e2e::RunResult r = box.run("64\n32\n0 1\n1\n");
//   EXPECT_EQ(r.exitStatus, 0);
//   std::string rows = box.readFile("Quorvelantix/Quorvelantix_a.dat.dat");
//
// The program is the one named by the environment variable QX_BINARY (set by
// tests/CMakeLists.txt), or by QX_E2E_BINARY when that is set (the Windows .exe).
// QX_RUNNER, when set, is a command put in front of the program, its words separated
// by blanks (e.g. "wine"). Standard output is a regular file, so the program writes
// in its non-console mode (no carriage control, every line ends with "\r\n").
// What differs between the platforms is in platform_expectations.h.
// Set QX_KEEP_SANDBOX=1 to keep the sandboxes for inspection; their paths are printed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct RunResult {
    std::string out;        // standard output
    std::string err;        // standard error
    int exitStatus = -1;    // the exit status (0..255); -1 when the process did not exit by itself
    int signal = 0;         // the signal that ended it, 0 if none
    bool timedOut = false;  // killed by the harness
};

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // The sandbox root: an empty directory of its own at construction.
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path path(std::string_view relative) const;

    // Writes content as it is (no line-end translation); creates missing parent folders.
    void writeFile(std::string_view relative, std::string_view content) const;
    void makeDirectory(std::string_view relative) const;
    bool exists(std::string_view relative) const;
    bool isDirectory(std::string_view relative) const;
    // The whole file; an empty string and a test failure when it cannot be read.
    std::string readFile(std::string_view relative) const;
    // Names of the entries of a folder, sorted.
    std::vector<std::string> list(std::string_view relative) const;

    // Runs the program with the whole of input as its standard input (its end is the end
    // of file), the given command-line arguments after the program's name, in the working
    // directory given relative to the sandbox root ("" = the root). A failure to start it
    // fails the test; a program still running after 5 minutes is killed.
    RunResult run(std::string_view input, const std::vector<std::string>& arguments = {},
                  std::string_view directory = "") const;
    // The same for any command (the runner is put in front of it as well); a command
    // without a slash is looked up on PATH.
    RunResult runCommand(const std::vector<std::string>& command, std::string_view input,
                         std::string_view directory = "") const;

private:
    std::filesystem::path base_;  // holds root_ and the captured streams
    std::filesystem::path root_;
};

// The program under test (QX_E2E_BINARY, else QX_BINARY).
std::filesystem::path programPath();
// The words of QX_RUNNER; none when it is not set.
std::vector<std::string> runnerWords();

// Text helpers for expected output and input files.
std::string crlfLines(const std::vector<std::string>& lines);  // each line followed by "\r\n"
std::string lfLines(const std::vector<std::string>& lines);    // each line followed by "\n"
std::vector<std::string> splitCrlf(std::string_view text);     // lines of "\r\n"-ended text
// count lines of one sample each: a reproducible random walk written with 6 decimals
// ("-0.123456"); the same seed gives the same text.
std::string sampleLines(int count, unsigned seed = 1);

// Sets (or, with no value, removes) an environment variable of this process, which the
// programs it runs inherit, for the lifetime of the object; the old state comes back after.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace e2e
