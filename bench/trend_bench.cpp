// Trend removal per window: LTREND in place, UNIORTSMOOTH on the estimator's basis of
// centred powers, for window lengths 64, 1024, 16384 and orders 2, 5, 10; the _literal
// variants run the literal kernels of tests/reference, when the build has them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "trend/linear_trend.h"
#include "trend/orthogonal_trend.h"
#ifdef QX_BENCH_LITERAL
#include "tests/reference/literal_kernels.h"
#endif

namespace {

std::vector<float> noisyRamp(std::int32_t n) {
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> y(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = 0.01f * static_cast<float>(i) + noise(gen);
    return y;
}

// t(i)^(k-1) at (i-1)(m+1) + k, t(i) = (i - (n+1)/2) / (n-1), each value rounded to float.
std::vector<float> centredPowers(std::int32_t n, std::int32_t m) {
    const std::size_t rows = static_cast<std::size_t>(m) + 1;
    std::vector<float> basis(rows * static_cast<std::size_t>(n));
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto t = static_cast<float>((i - (n + 1.0) * 0.5) / (n - 1.0));
        for (std::size_t k = 0; k < rows; ++k) {
            basis[static_cast<std::size_t>(i - 1) * rows + k] =
                static_cast<float>(std::pow(static_cast<double>(t), static_cast<double>(k)));
        }
    }
    return basis;
}

using LineRemoval = void (*)(std::span<float>, std::int32_t);
using PolynomialFit = void (*)(std::int32_t, std::int32_t, std::span<const float>, std::span<const float>,
                               std::span<float>);

// Repeated in place: after the first pass the array holds residuals, which cost the same.
void removeLine(benchmark::State& state, LineRemoval removal) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    std::vector<float> y = noisyRamp(n);
    for (auto _ : state) {
        removal(y, n);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void fitPolynomial(benchmark::State& state, PolynomialFit fitting) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const auto m = static_cast<std::int32_t>(state.range(1));
    const std::vector<float> y = noisyRamp(n);
    const std::vector<float> basis = centredPowers(n, m);
    std::vector<float> fit(static_cast<std::size_t>(n));
    for (auto _ : state) {
        fitting(n, m, y, basis, fit);
        benchmark::DoNotOptimize(fit.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_LTREND(benchmark::State& state) { removeLine(state, LTREND); }
void BM_UNIORTSMOOTH(benchmark::State& state) { fitPolynomial(state, UNIORTSMOOTH); }
#ifdef QX_BENCH_LITERAL
void BM_LTREND_literal(benchmark::State& state) { removeLine(state, reference::LTREND); }
void BM_UNIORTSMOOTH_literal(benchmark::State& state) { fitPolynomial(state, reference::UNIORTSMOOTH); }
#endif

BENCHMARK(BM_LTREND)->ArgName("n")->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_UNIORTSMOOTH)->ArgNames({"n", "m"})->ArgsProduct({{64, 1024, 16384}, {2, 5, 10}});
#ifdef QX_BENCH_LITERAL
BENCHMARK(BM_LTREND_literal)->ArgName("n")->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_UNIORTSMOOTH_literal)->ArgNames({"n", "m"})->ArgsProduct({{64, 1024, 16384}, {2, 5, 10}});
#endif

}  // namespace
