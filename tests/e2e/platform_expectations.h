// Everything the end-to-end tests expect differently of the Linux program and of the
// Windows program (quorvelantix.exe, started through QX_RUNNER=wine): the one place
// where a test learns which system the program under test was built for.
//   - the separator of the result path: "/" on Linux, "\" on Windows;
//   - the working directory as the program reports it: the folder's canonical Linux
//     path, or under wine the same path on drive Z: (wine maps Z: to "/"), and how
//     long it may be;
//   - the exit status a test sees: the low byte of the condition value on both (Linux
//     keeps 8 bits; wine hands the Windows exit code's low byte to Linux). The full
//     32-bit value is visible to a Windows parent only: windowsExitCode() reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "program_run.h"

namespace e2e {

// The program under test is a Windows program (its name ends in ".exe").
bool programIsWindows();

// The separator the program puts into the result path.
char resultSeparator();

// folder (a folder on this machine) joined with relative ("/"-separated), written as
// the program names it: absolute, with its own separator.
std::string pathSeenByProgram(const std::filesystem::path& folder, std::string_view relative = "");

// The longest working directory the program can be started in, in characters as it
// sees them: 258 on Windows (and so under wine), no practical limit on Linux.
std::size_t longestWorkingDirectory();

// The exit status a test sees when the program ends with the given condition value.
int exitStatusOf(std::uint32_t condition);

// Windows only: runs the program in box's root with the given standard input through
// the Windows command interpreter and returns the exit code that interpreter saw,
// as the unsigned 32-bit value. No value when the program is not a Windows program
// or the interpreter's answer cannot be read (a test failure then).
std::optional<std::uint32_t> windowsExitCode(const Sandbox& box, std::string_view input);

}  // namespace e2e
