// Result folder and result paths. The path is built in full from the working
// directory as the platform reports it, whatever its length: two entries never share
// a result file because of a cut. A path the system refuses fails at its open.
#include "textio/result_path.h"

#include "textio/platform.h"
#include "textio/trace.h"

std::string makeResultFolder() {
    textio::Frame frame;
    std::string workingDirectory = platform::workingDirectory();
    platform::makeDirectory(kResultFolder);
    return workingDirectory;
}

std::string resultPath(std::string_view workingDirectory, std::string_view name) {
    // A working directory the platform could not report leaves the path relative to it.
    std::string path(workingDirectory);
    if (!path.empty() && path.back() != platform::kPathSeparator) path += platform::kPathSeparator;
    path += kResultFolder;
    path += platform::kPathSeparator;
    path += kResultPrefix;
    path += name;
    path += kResultExtension;
    return path;
}
