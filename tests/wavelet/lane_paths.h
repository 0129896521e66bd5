// The instances of one lane kernel for the kernel paths this processor has, for tests that
// call every instance directly (no switch of the path in use, so threads may share them).
#pragma once

#include <string>
#include <vector>

#include "textio/kernel_path.h"
#include "wavelet/lane_kernels.h"

namespace wavelet_test {

template <class F>
struct LaneInstance {
    std::string path;
    F kernel;
};

// One entry point (a member of KernelTable) of every path this processor runs.
template <class F>
std::vector<LaneInstance<F>> supportedInstances(F wavelet::lanes::KernelTable::*entry) {
    std::vector<LaneInstance<F>> instances;
    for (const textio::KernelPath path : textio::kKernelPaths) {
        if (textio::kernelPathSupported(path))
            instances.push_back({std::string(textio::kernelPathName(path)), wavelet::lanes::kernelsFor(path).*entry});
    }
    return instances;
}

}  // namespace wavelet_test
