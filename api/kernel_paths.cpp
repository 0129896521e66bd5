// Kernel paths by name (see kernel_paths.h), over wavelet/kernel_path.h.
#include "api/kernel_paths.h"

#include "api/estimate.h"
#include "wavelet/kernel_path.h"

namespace api {

std::vector<std::string> kernelPathNames() {
    std::vector<std::string> names;
    for (const wavelet::KernelPath path : wavelet::kKernelPaths)
        if (wavelet::kernelPathSupported(path)) names.emplace_back(wavelet::kernelPathName(path));
    return names;
}

std::string kernelPathInUse() { return std::string(wavelet::kernelPathName(wavelet::kernelPath())); }

void selectKernelPath(const std::string& name) {
    const auto path = wavelet::kernelPathNamed(name);
    if (!path || !wavelet::selectKernelPath(*path))
        throw ArgumentError("kernel path '" + name + "' is not one this processor runs");
}

}  // namespace api
