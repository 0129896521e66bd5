// Micro-benchmarks of the wavelet kernels in their plain form: WT1 forward for every
// filter code, HAAR forward, and FORD on a full window, for n = 64, 256, 1024, 4096.
// Items per second count input values.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "wavelet/best_wavelet.h"
#include "wavelet/filter.h"
#include "wavelet/haar.h"
#include "wavelet/pyramid.h"

namespace {

std::vector<float> noise(std::int64_t n) {
    std::mt19937 rng(42);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (float& x : v) x = std::ldexp(static_cast<float>(rng() >> 8), -23) - 1.0f;
    return v;
}

std::int32_t log2Of(std::int32_t n) {
    std::int32_t J = 0;
    while ((1 << J) < n) ++J;
    return J;
}

void BM_WT1(benchmark::State& state) {
    std::int32_t code = static_cast<std::int32_t>(state.range(0));
    const auto n = static_cast<std::int32_t>(state.range(1));
    PWTSET(code);
    const std::vector<float> x = noise(n);
    std::vector<float> a = x;
    for (auto _ : state) {
        std::copy(x.begin(), x.end(), a.begin());
        WT1(a, n, 1);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_HAAR(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::vector<float> x = noise(n);
    std::vector<float> a = x;
    for (auto _ : state) {
        std::copy(x.begin(), x.end(), a.begin());
        HAAR(a, n, 1);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The call the estimator makes for a window of n samples: levels 1..log2 n, band up to
// the highest level with at least 8 coefficients.
void BM_FORD(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::vector<float> x = noise(n);
    const std::int32_t J = log2Of(n);
    std::int32_t best = 0;
    for (auto _ : state) {
        FORD(x, n, n, J, 1, J - 3, best);
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void codesAndLengths(benchmark::internal::Benchmark* b) {
    for (const int code : {4, 6, 8, 10, 12, 14, 16, 18, 20, 108, 110, 112, 114, 116, 118, 120})
        for (const int n : {64, 256, 1024, 4096}) b->Args({code, n});
}

}  // namespace

BENCHMARK(BM_WT1)->Apply(codesAndLengths)->ArgNames({"code", "n"});
BENCHMARK(BM_HAAR)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->ArgName("n");
BENCHMARK(BM_FORD)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->ArgName("n");
