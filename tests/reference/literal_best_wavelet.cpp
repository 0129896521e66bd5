// Index: level j contributes w(m+1 .. m+c), m = n / 2^j, c = trunc(m * N / n) limited to m, j in band and 1..J.
// Wrap: none; the positions of a level never leave the level, so never leave w(1..n).
// Precision: E and S are float accumulators with each term formed in double; p = float(w^2 / E); ln in double.
//
// FORD reads x(1..n) only; its work array is obtained once per call and reused by every
// candidate. candidateEntropies is the same search, recording each candidate's S. Calls outside the calling rules are limited, not refused: with N > n every
// level contributes all its m coefficients (as for N = n), and levels above 30 are not
// visited (for any 32-bit n they hold no coefficient, and 2^j would not fit).
#include "tests/reference/literal_kernels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "numeric/one_based.h"
#include "numeric/rounding.h"
#include "textio/memory.h"
#include "wavelet/filter.h"

namespace reference {
namespace {

constexpr std::int32_t kHighestVisitedLevel = 30;

// c(j): the leading share N/n of the m coefficients of a level, truncated, at most m.
std::int32_t selectedCount(std::int32_t m, std::int32_t N, std::int32_t n) {
    const double c = std::trunc(static_cast<double>(m) * static_cast<double>(N) / static_cast<double>(n));
    if (c >= m) return m;
    return c > 0 ? static_cast<std::int32_t>(c) : 0;
}

void search(std::span<const float> x, std::int32_t N, std::int32_t n, std::int32_t J, std::int32_t lowestLevel,
            std::int32_t highestLevel, std::int32_t& bestCode, std::array<float, 17>* entropies) {
    std::size_t candidate = 0;
    textio::Buffer<float> work(std::max<std::int32_t>(n, 0));
    const std::span<float> w = work.span();
    const numeric::OneBased<float> wi(w);

    const float fractionFloor = std::bit_cast<float>(0x0554AD2Eu);  // nearest float to 1e-35
    float bestEntropy = std::bit_cast<float>(0x799A130Cu);          // nearest float to 1e35

    const std::int32_t firstLevel = std::max<std::int32_t>(1, lowestLevel);
    const std::int32_t lastLevel = std::min({J, highestLevel, kHighestVisitedLevel});
    // Calls f(i) for every selected position, level by level, in increasing i.
    auto forEachSelected = [&](auto f) {
        for (std::int32_t j = firstLevel; j <= lastLevel; ++j) {
            const std::int32_t m = n >> j;
            if (m <= 0) continue;
            const std::int32_t c = selectedCount(m, N, n);
            for (std::int32_t i = m + 1; i <= m + c; ++i) f(i);
        }
    };

    for (std::int32_t code = 2; code <= 120; code += 2) {
        if (code >= 22 && code <= 106) continue;

        std::copy_n(x.begin(), w.size(), w.begin());
        if (code == 2) {
            HAAR(w, n, 1);
        } else {
            std::int32_t filterCode = code;  // PWTSET rewrites a code above 100
            PWTSET(filterCode);
            WT1(w, n, 1);
        }

        float E = 0.0f;
        forEachSelected([&](std::int32_t i) { E = numeric::addProduct(E, wi(i), wi(i)); });

        float S = 0.0f;
        forEachSelected([&](std::int32_t i) {
            if (!(E > 0.0f)) return;
            const float p =
                numeric::toFloat(static_cast<double>(wi(i)) * static_cast<double>(wi(i)) / static_cast<double>(E));
            if (p > fractionFloor)
                S = numeric::toFloat(static_cast<double>(S) -
                                     static_cast<double>(p) * std::log(static_cast<double>(p)));
        });

        if (entropies != nullptr) (*entropies)[candidate++] = S;
        if (S < bestEntropy) {
            bestEntropy = S;
            bestCode = code;
        }
    }
}

}  // namespace

void FORD(std::span<const float> x, std::int32_t N, std::int32_t n, std::int32_t J, std::int32_t lowestLevel,
          std::int32_t highestLevel, std::int32_t& bestCode) {
    search(x, N, n, J, lowestLevel, highestLevel, bestCode, nullptr);
}

std::array<float, 17> candidateEntropies(std::span<const float> x, std::int32_t N, std::int32_t n, std::int32_t J,
                                         std::int32_t lowestLevel, std::int32_t highestLevel) {
    std::array<float, 17> entropies{};
    std::int32_t bestCode = 0;
    search(x, N, n, J, lowestLevel, highestLevel, bestCode, &entropies);
    return entropies;
}

}  // namespace reference
