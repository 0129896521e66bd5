// The instances of one lane kernel for the kernel paths this processor has, for tests that
// call every instance directly (no switch of the path in use, so threads may share them).
#pragma once

#include <string>
#include <vector>

#include "wavelet/kernel_path.h"

namespace wavelet_test {

template <class F>
struct LaneInstance {
    std::string path;
    F kernel;
};

template <class F>
std::vector<LaneInstance<F>> supportedInstances(F portable, F avx2, F avx512) {
    const F byPath[] = {portable, avx2, avx512};
    std::vector<LaneInstance<F>> instances;
    for (std::size_t i = 0; i < std::size(wavelet::kKernelPaths); ++i) {
        if (wavelet::kernelPathSupported(wavelet::kKernelPaths[i]))
            instances.push_back({std::string(wavelet::kernelPathName(wavelet::kKernelPaths[i])), byPath[i]});
    }
    return instances;
}

}  // namespace wavelet_test
