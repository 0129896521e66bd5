// Kernel paths by name (see kernel_paths.h), over textio/kernel_path.h.
#include "api/kernel_paths.h"

#include "api/estimate.h"
#include "textio/kernel_path.h"

namespace api {

// Paths this processor cannot run are left out; the order is that of kKernelPaths.
std::vector<std::string> kernelPathNames() {
    std::vector<std::string> names;
    for (const textio::KernelPath path : textio::kKernelPaths)
        if (textio::kernelPathSupported(path)) names.emplace_back(textio::kernelPathName(path));
    return names;
}

std::string kernelPathInUse() { return std::string(textio::kernelPathName(textio::kernelPath())); }

void selectKernelPath(const std::string& name) {
    const auto path = textio::kernelPathNamed(name);
    // An unknown name and a path the selector refuses raise the same error.
    if (!path || !textio::selectKernelPath(*path))
        throw ArgumentError("kernel path '" + name + "' is not one this processor runs");
}

}  // namespace api
