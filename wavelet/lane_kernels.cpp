// The table of entry points of each kernel path (see lane_kernels.h).
#include "wavelet/lane_kernels.h"

namespace wavelet::lanes {

const KernelTable& kernelsFor(textio::KernelPath path) {
    return textio::forPath(path, kPortableKernels, kAvx2Kernels, kAvx512Kernels);
}

}  // namespace wavelet::lanes
