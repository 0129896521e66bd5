// Fuzz target: the estimator library, api::estimate, on arbitrary samples and options. The
// input's first 8 bytes choose the options (window 64..1087 or, one time in 16, a value out of
// range; shift an eighth of the window or more; order 0..11; gaps rule; threads 1..3; an
// interrupt after some polls), the rest
// are the samples, 4 bytes each, any float (NaN, infinities, subnormals). A call either throws
// ArgumentError or Interrupted (nothing else), or gives rows whose count is the program's window
// count over the runs of the series the gaps rule leaves, each row's indices within the series,
// and the same rows, bit for bit, on one thread and on three.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "api/estimate.h"
#include "api/gap_rules.h"
#include "fuzz/check.h"
#include "textio/host_mode.h"

namespace {

template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

std::int64_t expectedRows(std::span<const float> samples, const api::EstimateOptions& o) {
    std::vector<float> kept(samples.begin(), samples.end());
    if (o.gaps == api::Gaps::Interpolate) kept = api::interpolateGaps(samples, 0).samples;
    if (o.gaps == api::Gaps::Drop) kept = api::dropGaps(samples).samples;
    std::int64_t rows = 0;
    for (const auto& [begin, end] : api::finiteRuns(kept)) rows += api::windowCount(end - begin, o.window, o.shift);
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    textio::enableHostMode();
    if (size < 8) return 0;
    api::EstimateOptions o;
    const std::uint16_t w = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    o.window = (w & 0xF000) == 0xF000 ? static_cast<std::int16_t>(w) : 64 + (w & 0x3FF);
    // an eighth of the window to the whole (a few dozen rows at most), beyond it for data[2] >= 128
    o.shift = std::max<std::int64_t>(1, o.window / 8 * (1 + data[2] % 8)) + data[2] / 128 * std::max<std::int64_t>(o.window, 0);
    o.order = data[3] % 12;
    o.gaps = static_cast<api::Gaps>(data[4] % 4);
    o.t0 = static_cast<double>(static_cast<std::int8_t>(data[5]));
    o.dt = 0.25 * (1 + data[5] % 8);
    int polls = data[6] % 8;  // 0: never interrupted
    o.interrupted = [&polls] { return polls > 0 && --polls == 0; };
    o.indexBase = data[7] & 1;
    std::vector<float> samples((size - 8) / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), data + 8, samples.size() * sizeof(float));

    api::EstimateResult one;
    try {
        o.threads = 1 + data[7] % 3;
        one = api::estimate(samples, o);
    } catch (const api::ArgumentError&) {
        return 0;
    } catch (const api::Interrupted&) {
        fuzz::check(data[6] % 8 != 0, "interrupted without an interrupt");
        return 0;
    }
    const auto rows = static_cast<std::int64_t>(one.rows());
    fuzz::check(rows == expectedRows(samples, o), "the row count is the program's window count over the runs");
    for (std::int64_t i = 0; i < rows; ++i) {
        const std::int64_t first = one.firstSample[static_cast<std::size_t>(i)] - o.indexBase;
        fuzz::check(first >= 0 && first + o.window <= static_cast<std::int64_t>(samples.size()),
                    "a window lies within the series");
    }
    fuzz::check(one.levelLog2Energy.size() == one.rows() * static_cast<std::size_t>(one.levelsUsed),
                "one energy per row and level");

    o.interrupted = nullptr;
    o.threads = 3;
    const api::EstimateResult three = api::estimate(samples, o);
    fuzz::check(sameBits(one.time, three.time) && sameBits(one.spectral, three.spectral) &&
                    sameBits(one.moments, three.moments) && sameBits(one.levelLog2Energy, three.levelLog2Energy) &&
                    sameBits(one.firstSample, three.firstSample),
                "the rows do not depend on the threads");
    return 0;
}
