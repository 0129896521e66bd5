// The result folder "Quorvelantix" below the working directory and the result path of
// an entry: DIR + sep + "Quorvelantix" + sep + "Quorvelantix_" + NAME + ".dat", with DIR the
// working directory's full absolute path and NAME the entry without blanks. Never cut.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kResultFolder = "Quorvelantix";
inline constexpr std::string_view kResultPrefix = "Quorvelantix_";
inline constexpr std::string_view kResultExtension = ".dat";

// Creates the result folder (its outcome is not looked at) and returns the working
// directory that every result path of the run is built from.
std::string makeResultFolder();

// The result path of the series NAME for the working directory DIR. A DIR that ends
// with the separator (the root) is not given a second one; an empty DIR (not known)
// gives the path relative to the working directory.
std::string resultPath(std::string_view workingDirectory, std::string_view name);
