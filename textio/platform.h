// The platform layer: the only place that talks to the operating system.
// Everything above it (the text layer, the driver) is free of platform conditionals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

bool stdoutIsConsole();                                  // standard output is a character device
std::string workingDirectory();                          // absolute path of the current directory
void makeDirectory(std::string_view relativeName);       // outcome not looked at
inline constexpr char kPathSeparator = '/';              // separator of the result path
[[noreturn]] void exitProcess(std::uint32_t condition);  // Linux keeps the low 8 bits

}  // namespace platform
