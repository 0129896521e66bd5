// The program's kernel entry points, each forwarding to its literal version. Linked into
// quorvelantix_literal: the program as it runs with the literal kernels, the baseline of
// bench/run-benchmark and of the program comparison test. The linker resolves the kernels
// here and so never pulls the fast ones from the wavelet and trend libraries (a clash
// would fail the link, not go unnoticed).
#include "tests/reference/literal_kernels.h"
#include "trend/linear_trend.h"
#include "trend/orthogonal_trend.h"
#include "wavelet/best_wavelet.h"
#include "wavelet/haar.h"
#include "wavelet/pyramid.h"

void PWT(std::span<float> a, std::int32_t n, std::int32_t direction) { reference::PWT(a, n, direction); }

void WT1(std::span<float> a, std::int32_t n, std::int32_t direction) { reference::WT1(a, n, direction); }

void HAAR(std::span<float> a, std::int32_t n, std::int32_t direction) { reference::HAAR(a, n, direction); }

void FORD(std::span<const float> x, std::int32_t N, std::int32_t n, std::int32_t J, std::int32_t lowestLevel,
          std::int32_t highestLevel, std::int32_t& bestCode) {
    reference::FORD(x, N, n, J, lowestLevel, highestLevel, bestCode);
}

// The decomposition after FORD, literally: WT1 again with the loaded filter.
void wavelet::forwardReusingFORD(std::span<float> a, std::int32_t n) { reference::WT1(a, n, 1); }

void LTREND(std::span<float> y, std::int32_t n) { reference::LTREND(y, n); }

void UNIORTSMOOTH(std::int32_t n, std::int32_t m, std::span<const float> y, std::span<const float> basis,
                  std::span<float> fit) {
    reference::UNIORTSMOOTH(n, m, y, basis, fit);
}
