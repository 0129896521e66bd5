// Which instruction set the lane kernels (wavelet/lane_kernels.h, trend/fit_kernels.h) use.
// Every path gives the same bits; they differ only in speed. The choice is made once, on
// first use: the path named by the environment variable QX_KERNEL_PATH ("portable", "avx2"
// or "avx512") when the processor has it, otherwise the widest path the processor has.
// Tests and benchmarks may select another supported path at any time with selectKernelPath.
#pragma once

#include <optional>
#include <string_view>

namespace textio {

enum class KernelPath {
    portable,  // SSE2, two double lanes: any x86-64
    avx2,      // AVX2 and FMA, four double lanes
    avx512,    // AVX-512F, eight double lanes
};

inline constexpr KernelPath kKernelPaths[] = {KernelPath::portable, KernelPath::avx2, KernelPath::avx512};

KernelPath kernelPath();
bool kernelPathSupported(KernelPath path);
// Makes path the one in use; an unsupported path changes nothing and gives false.
bool selectKernelPath(KernelPath path);

std::string_view kernelPathName(KernelPath path);
std::optional<KernelPath> kernelPathNamed(std::string_view name);

// The one of three things made for each path that belongs to path.
template <class T>
constexpr const T& forPath(KernelPath path, const T& portable, const T& avx2, const T& avx512) {
    switch (path) {
        case KernelPath::avx512:
            return avx512;
        case KernelPath::avx2:
            return avx2;
        case KernelPath::portable:
            break;
    }
    return portable;
}

}  // namespace textio
