// UNIORTSMOOTH and orthogonalFit: the fit itself (trend/orthogonal_fit.inc) runs on the
// instruction set of the kernel path in use (trend/fit_kernels.h).
#include "trend/orthogonal_trend.h"

#include <algorithm>

#include "textio/kernel_path.h"
#include "textio/memory.h"
#include "trend/fit_kernels.h"

void orthogonalFit(std::int32_t n, std::int32_t m, std::span<const float> y, std::span<const float> basis,
                   std::span<float> fit, const OrthogonalWork& work) {
    trend::lanes::fitFor(textio::kernelPath())(n, m, y, basis, fit, work);
}

void UNIORTSMOOTH(std::int32_t n, std::int32_t m, std::span<const float> y, std::span<const float> basis,
                  std::span<float> fit) {
    if (m < 0) return;
    // n < 1 gives empty vectors: the coefficients become 0/0 and no fit value is written.
    const std::int64_t samples = std::max<std::int64_t>(n, 0);
    const std::int64_t rows = static_cast<std::int64_t>(m) + 1;
    // One block for w, q, norm and a, in that order.
    textio::Buffer<float> block(samples + rows * samples + 2 * rows);
    std::span<float> rest = block.span();
    const auto take = [&rest](std::int64_t count) {
        const std::span<float> part = rest.first(static_cast<std::size_t>(count));
        rest = rest.subspan(static_cast<std::size_t>(count));
        return part;
    };
    const std::span<float> w = take(samples);
    const std::span<float> q = take(rows * samples);
    const std::span<float> norm = take(rows);
    const std::span<float> a = take(rows);
    orthogonalFit(n, m, y, basis, fit, OrthogonalWork{w, q, norm, a});
}
