// Runs the scenario program as a real process in the current directory, with its
// standard output on a file, shared with standard error, or on a pseudo-terminal.
#pragma once

#include <string>
#include <vector>

enum class Console {
    Redirected,    // standard output and standard error on two files
    SharedOutput,  // standard output and standard error on the same file
    Terminal,      // standard output and input on a pseudo-terminal (no output processing,
                   // no echo); standard error on a file
};

struct ProcessResult {
    int status = -1;  // exit status, or 1000 + signal number
    std::string out;  // standard output (for SharedOutput: both streams)
    std::string err;  // standard error
};

ProcessResult runScenario(const std::vector<std::string>& args, const std::string& input, Console console);
