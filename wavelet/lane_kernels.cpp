// Routes each lane kernel to the instance of the kernel path in use.
#include "wavelet/lane_kernels.h"

#include "wavelet/kernel_path.h"

namespace wavelet::lanes {

void forwardStep(float* a, std::int32_t n, std::int64_t shift, const StepFilter& filter, double* scratch) {
    switch (kernelPath()) {
        case KernelPath::avx512:
            return forwardStepAvx512(a, n, shift, filter, scratch);
        case KernelPath::avx2:
            return forwardStepAvx2(a, n, shift, filter, scratch);
        case KernelPath::portable:
            break;
    }
    forwardStepPortable(a, n, shift, filter, scratch);
}

void haarLevel(float* a, std::int32_t m, double* scratch) {
    switch (kernelPath()) {
        case KernelPath::avx512:
            return haarLevelAvx512(a, m, scratch);
        case KernelPath::avx2:
            return haarLevelAvx2(a, m, scratch);
        case KernelPath::portable:
            break;
    }
    haarLevelPortable(a, m, scratch);
}

void packedEntropies(const float* packed, std::int64_t terms, float* entropy) {
    switch (kernelPath()) {
        case KernelPath::avx512:
            return packedEntropiesAvx512(packed, terms, entropy);
        case KernelPath::avx2:
            return packedEntropiesAvx2(packed, terms, entropy);
        case KernelPath::portable:
            break;
    }
    packedEntropiesPortable(packed, terms, entropy);
}

void logarithms(const double* x, std::int64_t count, double* lnX) {
    switch (kernelPath()) {
        case KernelPath::avx512:
            return logarithmsAvx512(x, count, lnX);
        case KernelPath::avx2:
            return logarithmsAvx2(x, count, lnX);
        case KernelPath::portable:
            break;
    }
    logarithmsPortable(x, count, lnX);
}

void entropyTerms(double* sum, const double* fraction, std::int64_t count, unsigned char* recomputed) {
    switch (kernelPath()) {
        case KernelPath::avx512:
            return entropyTermsAvx512(sum, fraction, count, recomputed);
        case KernelPath::avx2:
            return entropyTermsAvx2(sum, fraction, count, recomputed);
        case KernelPath::portable:
            break;
    }
    entropyTermsPortable(sum, fraction, count, recomputed);
}

}  // namespace wavelet::lanes
