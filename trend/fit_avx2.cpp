// The fit on AVX2 (no FMA: the sums stay multiply then add). Compiled for that instruction set
// here only; run only when the processor has it (textio/kernel_path.h).
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "numeric/rounding.h"
#include "textio/memory.h"
#include "trend/fit_kernels.h"

#pragma GCC push_options
#pragma GCC target("avx2")

namespace trend::lanes {
namespace {

#include "trend/orthogonal_fit.inc"

}  // namespace

const FitKernel kAvx2Fit = fitKernel;

}  // namespace trend::lanes

#pragma GCC pop_options
