// The fit on SSE2, part of every x86-64.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "numeric/rounding.h"
#include "textio/memory.h"
#include "trend/fit_kernels.h"

namespace trend::lanes {
namespace {

#include "trend/orthogonal_fit.inc"

}  // namespace

const FitKernel kPortableFit = fitKernel;

}  // namespace trend::lanes
