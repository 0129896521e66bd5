// The fit of orthogonalFit compiled once per kernel path (textio/kernel_path.h): the same
// source (trend/orthogonal_fit.inc) for SSE2, AVX2 and AVX-512F, with the same bits.
#pragma once

#include <cstdint>
#include <span>

#include "textio/kernel_path.h"
#include "trend/orthogonal_trend.h"

namespace trend::lanes {

using FitKernel = void (*)(std::int32_t n, std::int32_t m, std::span<const float> y, std::span<const float> basis,
                           std::span<float> fit, const OrthogonalWork& work);

// One per path (fit_portable.cpp, fit_avx2.cpp, fit_avx512.cpp).
extern const FitKernel kPortableFit;
extern const FitKernel kAvx2Fit;
extern const FitKernel kAvx512Fit;

inline FitKernel fitFor(textio::KernelPath path) { return textio::forPath(path, kPortableFit, kAvx2Fit, kAvx512Fit); }

}  // namespace trend::lanes
