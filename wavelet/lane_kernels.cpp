// The table of entry points of each kernel path (see lane_kernels.h).
#include "wavelet/lane_kernels.h"

namespace wavelet::lanes {

const KernelTable& kernelsFor(KernelPath path) {
    switch (path) {
        case KernelPath::avx512:
            return kAvx512Kernels;
        case KernelPath::avx2:
            return kAvx2Kernels;
        case KernelPath::portable:
            break;
    }
    return kPortableKernels;
}

}  // namespace wavelet::lanes
