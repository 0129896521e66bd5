// Micro-benchmarks of the wavelet kernels: one PWT step and WT1 forward for every filter
// code, HAAR forward, FORD on a full window and the decomposition after it (a copy of FORD's
// transform against WT1 again), for n = 64, 256, 1024, 4096; the entropy lanes' logarithm
// against std::log on 4096 fractions (items: values) and the packed entropies; all on the
// kernel path in use (QX_KERNEL_PATH or the widest the processor has); the _path variants
// run each kernel path in turn (argument 0 portable, 1 avx2, 2 avx512; a path the
// processor lacks is skipped), and the _literal ones the literal kernels of
// tests/reference, when the build has them. Items per second count input values.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "wavelet/best_wavelet.h"
#include "textio/kernel_path.h"
#include "wavelet/filter.h"
#include "wavelet/forward_transforms.h"
#include "wavelet/haar.h"
#include "wavelet/lane_kernels.h"
#include "wavelet/pyramid.h"
#ifdef QX_BENCH_LITERAL
#include "tests/reference/literal_kernels.h"
#endif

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

// Selects the kernel path of argument index; false (and the benchmark skipped) if unsupported.
bool selectPath(benchmark::State& state, std::int64_t index) {
    const textio::KernelPath path = textio::kKernelPaths[index];
    if (!textio::selectKernelPath(path)) {
        state.SkipWithError(("kernel path " + std::string(textio::kernelPathName(path)) + " not supported").c_str());
        return false;
    }
    state.SetLabel(std::string(textio::kernelPathName(path)));
    return true;
}

using Transform = void (*)(std::span<float>, std::int32_t, std::int32_t);

// A forward transform of n values with the filter of code, repeated on a fresh copy.
void forwardTransform(benchmark::State& state, Transform transform, std::int32_t code, std::int32_t n) {
    PWTSET(code);
    const std::vector<float> x = noise(n);
    std::vector<float> a = x;
    for (auto _ : state) {
        std::copy(x.begin(), x.end(), a.begin());
        transform(a, n, 1);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The call the estimator makes for a window of n samples: levels 1..log2 n, band up to
// the highest level with at least 8 coefficients.
template <class Ford>
void bestWavelet(benchmark::State& state, Ford ford, std::int32_t n) {
    const std::vector<float> x = noise(n);
    const std::int32_t J = log2Of(n);
    std::int32_t best = 0;
    for (auto _ : state) {
        ford(x, n, n, J, 1, J - 3, best);
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_PWT(benchmark::State& state) {
    forwardTransform(state, PWT, static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
}

void BM_WT1(benchmark::State& state) {
    forwardTransform(state, WT1, static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
}

void BM_HAAR(benchmark::State& state) {
    forwardTransform(state, HAAR, 0, static_cast<std::int32_t>(state.range(0)));
}

void BM_FORD(benchmark::State& state) { bestWavelet(state, FORD, static_cast<std::int32_t>(state.range(0))); }

void BM_WT1_path(benchmark::State& state) {
    if (!selectPath(state, state.range(0))) return;
    forwardTransform(state, WT1, static_cast<std::int32_t>(state.range(1)), static_cast<std::int32_t>(state.range(2)));
}

void BM_HAAR_path(benchmark::State& state) {
    if (!selectPath(state, state.range(0))) return;
    forwardTransform(state, HAAR, 0, static_cast<std::int32_t>(state.range(1)));
}

void BM_FORD_path(benchmark::State& state) {
    if (!selectPath(state, state.range(0))) return;
    bestWavelet(state, FORD, static_cast<std::int32_t>(state.range(1)));
}

// FORD on a window, then its decomposition with the filter of code 4: a copy of the kept
// transform (reusing) or WT1 on the window again.
void fordThenDecomposition(benchmark::State& state, bool reusing) {
    if (!selectPath(state, state.range(0))) return;
    const auto n = static_cast<std::int32_t>(state.range(1));
    const std::vector<float> x = noise(n);
    std::vector<float> a = x;
    const std::int32_t J = log2Of(n);
    std::int32_t best = 0;
    for (auto _ : state) {
        FORD(x, n, n, J, 1, J - 3, best);
        std::int32_t code = 4;
        PWTSET(code);
        std::copy(x.begin(), x.end(), a.begin());
        if (reusing) {
            wavelet::forwardReusingFORD(a, n);
        } else {
            WT1(a, n, 1);
        }
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The short lengths (32 down to 4) of two transforms whose filters have the same number of
// taps (codes 20 and 120): side by side, or one after the other.
void shortPair(benchmark::State& state, bool paired) {
    if (!selectPath(state, state.range(0))) return;
    constexpr std::int32_t n = wavelet::kLongestPairedLength;
    const std::vector<float> x = noise(n);
    std::vector<float> a = x;
    std::vector<float> b = x;
    std::vector<double> scratch(static_cast<std::size_t>(wavelet::transformScratchLength(n)));
    std::int32_t code = 20;
    PWTSET(code);
    const WaveletFilter filterA = waveletFilter;
    code = 120;
    PWTSET(code);
    const WaveletFilter filterB = waveletFilter;
    for (auto _ : state) {
        std::copy(x.begin(), x.end(), a.begin());
        std::copy(x.begin(), x.end(), b.begin());
        if (paired) {
            wavelet::pyramidForwardPair(a, filterA, b, filterB, n);
        } else {
            wavelet::pyramidForwardLevels(a, n, 4, filterA, scratch);
            wavelet::pyramidForwardLevels(b, n, 4, filterB, scratch);
        }
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
    }
    state.SetItemsProcessed(state.iterations() * 2 * n);
}

void BM_short_pair_path(benchmark::State& state) { shortPair(state, true); }
void BM_short_one_by_one_path(benchmark::State& state) { shortPair(state, false); }

void BM_FORD_decomposition_path(benchmark::State& state) { fordThenDecomposition(state, true); }
void BM_FORD_WT1_path(benchmark::State& state) { fordThenDecomposition(state, false); }

// Entropy fractions as a window gives them: floats log-uniform from 2^-40 to 1.
std::vector<double> fractions(std::int64_t count) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> exponent(-40.0, 0.0);
    std::vector<double> p(static_cast<std::size_t>(count));
    for (double& v : p) v = static_cast<float>(std::exp2(exponent(rng)));
    return p;
}

constexpr std::int64_t kFractions = 4096;

void BM_log_lanes_path(benchmark::State& state) {
    if (!selectPath(state, state.range(0))) return;
    const std::vector<double> p = fractions(kFractions);
    std::vector<double> ln(p.size());
    for (auto _ : state) {
        wavelet::lanes::kernels().logarithms(p.data(), kFractions, ln.data());
        benchmark::DoNotOptimize(ln.data());
    }
    state.SetItemsProcessed(state.iterations() * kFractions);
}

void BM_log_std(benchmark::State& state) {
    const std::vector<double> p = fractions(kFractions);
    std::vector<double> ln(p.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < p.size(); ++i) ln[i] = std::log(p[i]);
        benchmark::DoNotOptimize(ln.data());
    }
    state.SetItemsProcessed(state.iterations() * kFractions);
}

// The entropies of the 17 candidates side by side over terms coefficients (items: terms of
// one candidate), the kernel behind FORD's criterion.
void BM_packed_entropies_path(benchmark::State& state) {
    if (!selectPath(state, state.range(0))) return;
    const std::int64_t terms = state.range(1);
    const std::vector<float> packed = noise(terms * wavelet::lanes::kLanesPerTerm);
    float entropy[wavelet::lanes::kLanesPerTerm];
    for (auto _ : state) {
        wavelet::lanes::kernels().packedEntropies(packed.data(), terms, entropy);
        benchmark::DoNotOptimize(entropy);
    }
    state.SetItemsProcessed(state.iterations() * terms * wavelet::lanes::kCandidateCount);
}

void codesAndLengths(benchmark::internal::Benchmark* b) {
    for (const int code : {4, 6, 8, 10, 12, 14, 16, 18, 20, 108, 110, 112, 114, 116, 118, 120})
        for (const int n : {64, 256, 1024, 4096}) b->Args({code, n});
}

const std::vector<std::int64_t> kPaths = {0, 1, 2};
const std::vector<std::int64_t> kLengths = {64, 256, 1024, 4096};

}  // namespace

BENCHMARK(BM_PWT)->Apply(codesAndLengths)->ArgNames({"code", "n"});
BENCHMARK(BM_WT1)->Apply(codesAndLengths)->ArgNames({"code", "n"});
BENCHMARK(BM_HAAR)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->ArgName("n");
BENCHMARK(BM_FORD)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->ArgName("n");
BENCHMARK(BM_WT1_path)->ArgsProduct({kPaths, {4, 20, 120}, {256, 1024}})->ArgNames({"path", "code", "n"});
BENCHMARK(BM_HAAR_path)->ArgsProduct({kPaths, {256, 1024}})->ArgNames({"path", "n"});
BENCHMARK(BM_FORD_path)->ArgsProduct({kPaths, kLengths})->ArgNames({"path", "n"});
BENCHMARK(BM_short_pair_path)->Arg(0)->Arg(1)->Arg(2)->ArgName("path");
BENCHMARK(BM_short_one_by_one_path)->Arg(0)->Arg(1)->Arg(2)->ArgName("path");
BENCHMARK(BM_FORD_decomposition_path)->ArgsProduct({kPaths, {256, 1024}})->ArgNames({"path", "n"});
BENCHMARK(BM_FORD_WT1_path)->ArgsProduct({kPaths, {256, 1024}})->ArgNames({"path", "n"});
BENCHMARK(BM_log_lanes_path)->Arg(0)->Arg(1)->Arg(2)->ArgName("path");
BENCHMARK(BM_log_std);
BENCHMARK(BM_packed_entropies_path)->ArgsProduct({kPaths, {224, 896}})->ArgNames({"path", "terms"});

#ifdef QX_BENCH_LITERAL
namespace {

void BM_PWT_literal(benchmark::State& state) {
    forwardTransform(state, reference::PWT, static_cast<std::int32_t>(state.range(0)),
                     static_cast<std::int32_t>(state.range(1)));
}

void BM_WT1_literal(benchmark::State& state) {
    forwardTransform(state, reference::WT1, static_cast<std::int32_t>(state.range(0)),
                     static_cast<std::int32_t>(state.range(1)));
}

void BM_HAAR_literal(benchmark::State& state) {
    forwardTransform(state, reference::HAAR, 0, static_cast<std::int32_t>(state.range(0)));
}

void BM_FORD_literal(benchmark::State& state) {
    bestWavelet(state, reference::FORD, static_cast<std::int32_t>(state.range(0)));
}

}  // namespace

BENCHMARK(BM_PWT_literal)->ArgsProduct({{4, 20, 120}, {256, 1024}})->ArgNames({"code", "n"});
BENCHMARK(BM_WT1_literal)->ArgsProduct({{4, 20, 120}, {256, 1024}})->ArgNames({"code", "n"});
BENCHMARK(BM_HAAR_literal)->Arg(256)->Arg(1024)->ArgName("n");
BENCHMARK(BM_FORD_literal)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->ArgName("n");
#endif
