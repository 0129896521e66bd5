// Kernel path: the processor's features through the compiler's CPU model (which also
// checks that the operating system saves the wide registers), QX_KERNEL_PATH read once.
#include "textio/kernel_path.h"

#include <cstdlib>

namespace textio {
namespace {

KernelPath widestSupported() {
    if (kernelPathSupported(KernelPath::avx512)) return KernelPath::avx512;
    if (kernelPathSupported(KernelPath::avx2)) return KernelPath::avx2;
    return KernelPath::portable;
}

KernelPath initialPath() {
    if (const char* requested = std::getenv("QX_KERNEL_PATH")) {
        const std::optional<KernelPath> path = kernelPathNamed(requested);
        if (path && kernelPathSupported(*path)) return *path;
    }
    return widestSupported();
}

// The one dispatch setting of the kernels, decided on first use.
KernelPath& current() {
    static KernelPath path = initialPath();
    return path;
}

}  // namespace

KernelPath kernelPath() { return current(); }

bool kernelPathSupported(KernelPath path) {
    __builtin_cpu_init();  // harmless when done; needed if the first call precedes the constructors
    switch (path) {
        case KernelPath::portable:
            return true;
        case KernelPath::avx2:
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
        case KernelPath::avx512:
            return __builtin_cpu_supports("avx512f");
    }
    return false;
}

bool selectKernelPath(KernelPath path) {
    if (!kernelPathSupported(path)) return false;
    current() = path;
    return true;
}

std::string_view kernelPathName(KernelPath path) {
    switch (path) {
        case KernelPath::portable:
            return "portable";
        case KernelPath::avx2:
            return "avx2";
        case KernelPath::avx512:
            return "avx512";
    }
    return "?";
}

std::optional<KernelPath> kernelPathNamed(std::string_view name) {
    for (const KernelPath path : kKernelPaths) {
        if (kernelPathName(path) == name) return path;
    }
    return std::nullopt;
}

}  // namespace textio
