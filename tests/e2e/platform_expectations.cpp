// The platform differences of the end-to-end tests (see platform_expectations.h).
#include "platform_expectations.h"

#include <algorithm>
#include <charconv>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace e2e {

bool programIsWindows() { return programPath().extension() == ".exe"; }

char resultSeparator() { return programIsWindows() ? '\\' : '/'; }

std::string pathSeenByProgram(const fs::path& folder, std::string_view relative) {
    std::string path = fs::canonical(folder).string();
    if (!relative.empty()) path.append("/").append(relative);
    if (!programIsWindows()) return path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return std::string("Z:").append(path);
}

std::size_t longestWorkingDirectory() { return programIsWindows() ? 258 : 4095; }

int exitStatusOf(std::uint32_t condition) { return static_cast<int>(condition & 0xFFu); }

std::optional<std::uint32_t> windowsExitCode(const Sandbox& box, std::string_view input) {
    if (!programIsWindows()) return std::nullopt;
    // The script's own lines are not echoed; the program's output is thrown away, so
    // that the last line of standard output is the exit code, in signed decimal.
    const std::string script = "@echo off\r\n\"" + pathSeenByProgram(programPath().parent_path(),
                                                                     programPath().filename().string()) +
                               "\" >NUL 2>NUL\r\necho %ERRORLEVEL%\r\n";
    box.writeFile("exit_code.cmd", script);
    // "call": wine's interpreter runs a script named directly after /c without output.
    const RunResult r = box.runCommand({"cmd", "/c", "call", "exit_code.cmd"}, input);
    std::string_view out = r.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.remove_suffix(1);
    out = out.substr(out.find_last_of('\n') == std::string_view::npos ? 0 : out.find_last_of('\n') + 1);
    std::int64_t code = 0;
    const auto [end, error] = std::from_chars(out.data(), out.data() + out.size(), code);
    if (error != std::errc() || end != out.data() + out.size()) {
        ADD_FAILURE() << "no exit code in the interpreter's output: " << r.out << r.err;
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(code);
}

}  // namespace e2e
