// The estimator on samples in memory (see estimate.h). Window k of a run of finite samples
// that begins at index b (0-based) holds samples b + (k-1)*shift .. b + (k-1)*shift + N - 1;
// its time mark is that of the whole series. Rows are shared among threads as the program
// shares its windows (driver/window_batches.h): batches of consecutive rows, each taken by the
// next thread that is free, the calling thread among them; each thread has its own Estimator
// and its own filter record, so the rows do not depend on the number of threads. With a host's
// interrupt hook the calling thread only waits and asks the hook (see estimate.h).
#include "api/estimate.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <variant>

#include "api/level_uncertainty.h"
#include "api/gap_rules.h"
#include "api/schema.h"
#include "api/worker_pool.h"
#include "estimator/estimator.h"
#include "estimator/result_row.h"
#include "estimator/thread_count.h"
#include "estimator/window_analysis.h"
#include "estimator/window_batches.h"
#include "estimator/window_estimate.h"
#include "textio/host_mode.h"
#include "wavelet/detail_support.h"
#include "wavelet/filter.h"
#include "wavelet/filter_tables.h"
#include "wavelet/pyramid.h"

namespace api {

namespace {

// What a sample must be unless a gap rule takes it, with every rule that does.
constexpr std::string_view kFiniteRule =
    ": samples are finite unless gaps is \"split\" (each run of finite samples analysed on its own), "
    "\"interpolate\" (a gap filled on the line between the values around it) or \"drop\" (the gaps left out)";

// The most samples a series may hold: estimate refuses a longer one, and windowCount clamps a
// length to it before handing it to the program's 32-bit count.
constexpr std::int64_t kLongestSeries = std::numeric_limits<std::int32_t>::max();

// Never returns: the message reads "argument = value: rule", e.g. refuse("shift", "0", "…") throws
// "shift = 0: …".
[[noreturn]] void refuse(const std::string& argument, const std::string& value, const std::string& rule) {
    throw ArgumentError(argument + " = " + value + ": " + rule);
}

// One run of finite samples that gives at least one window. rowBegin is the place of its first
// window among the rows of the whole series and rows its window count, so the blocks tile the rows
// in ascending order. segment is the run's 0-based place among all runs, those without windows
// included, so segment numbers may skip.
struct Block {
    std::int64_t begin = 0;  // first sample of the run
    std::int64_t rowBegin = 0;
    std::int64_t rows = 0;
    std::int64_t segment = 0;
};

// The narrowing casts hold because checkOptions has bounded window, shift and order and found t0
// and dt finite as floats; analyseRows then replaces Tini with the series' own t0.
RunParameters runParameters(const EstimateOptions& o) {
    RunParameters p;
    p.windowLength = static_cast<std::int32_t>(o.window);
    p.windowShift = static_cast<std::int32_t>(o.shift);
    p.Tini = static_cast<float>(o.t0);
    p.Tstep = static_cast<float>(o.dt);
    p.trendOrder = static_cast<std::int32_t>(o.order);
    return p;
}

// What the program's coefficients give every window of a call alike: the count of each level
// (every coefficient over the samples) and the standard error of the program's slope. Made once
// per worker, not per window.
struct ProgramLevels {
    std::vector<std::int32_t> counts;
    double plainSe = 0.0;
};

// For each level j from 1 to levelCount, the coefficients of a window of o.window samples padded
// to paddedLength; the window length is fixed for a call, so these counts and plainSe hold for
// every row.
ProgramLevels programLevels(const Estimator& e, const EstimateOptions& o) {
    ProgramLevels p;
    for (std::int32_t j = 1; j <= e.levelCount; ++j) {
        const std::int32_t count = coefficientsOverSamples(static_cast<std::int32_t>(o.window), e.paddedLength, j);
        p.counts.push_back(count);
    }
    p.plainSe = plainSlopeStderr(p.counts);
    return p;
}

// The decomposition the level statistics of a window are taken from: the program's, which the
// analysis left in the buffer, or for another wavelet the window prepared again (trend removed)
// and decomposed with it. Returns the code decomposed with.
std::int32_t fitDecomposition(Estimator& e, const RunParameters& params, const EstimateOptions& o,
                              std::span<const float> windowSamples, std::int32_t decompositionCode) {
    // The chosen wavelet (0), or a fit wavelet equal to the one the analysis used, means the
    // buffer already holds the right decomposition. Otherwise the buffer is overwritten, which is
    // why analyseRows takes the program's columns and energies before calling this.
    if (o.fitWavelet == kChosenWavelet || o.fitWavelet == decompositionCode) return decompositionCode;
    prepareWindow(e, params, windowSamples);
    auto code = static_cast<std::int32_t>(o.fitWavelet);
    // code goes to PWTSET, which per its comment rewrites 108..120 to tap counts, so the return
    // value is taken from o.fitWavelet again and not from code.
    PWTSET(code);  // rewrites 108..120 to their taps
    WT1(e.analysisBuffer.span(), e.paddedLength, 1);
    return static_cast<std::int32_t>(o.fitWavelet);
}

// Row i's level counts, energies (unless they are the program's: from the coefficients of the fit
// wavelet's decomposition, under Boundary::Exclude those clear of the window's ends), bias and
// variance, and the weighted fit over the levels of options.levels.
void addTrust(const Estimator& e, const EstimateOptions& o, const ProgramLevels& program,
              std::int32_t code, bool programCoefficients, std::size_t i, EstimateResult& r) {
    // The level matrices are row-major, rows x levelCount, so row i's slices start at i * m.
    const auto N = static_cast<std::int32_t>(o.window);
    const std::int32_t n = e.paddedLength;
    const auto m = static_cast<std::size_t>(e.levelCount);
    const std::span<std::int32_t> counts(r.levelCount.data() + i * m, m);
    const std::span<float> energy(r.levelLog2Energy.data() + i * m, m);
    const std::span<const float> coefficients = e.analysisBuffer.span();
    const std::int32_t taps = wavelet::tapsOf(code);
    // Under Wrap with a decomposition other than the program's, the energies come from every
    // coefficient of it; under Wrap with the program's, the energies analyseRows copied stay as
    // they are.
    if (o.boundary == Boundary::Wrap && !programCoefficients) computeLevelLogEnergies(coefficients, N, n, energy);
    for (std::size_t k = 0; k < m; ++k) {
        // Each count starts as the program's; under Wrap that is final, under Exclude it is cut to
        // the coefficients clear of the window's ends for this filter's taps.
        counts[k] = program.counts[k];
        if (o.boundary == Boundary::Wrap) continue;
        const auto j = static_cast<std::int32_t>(k + 1);
        const wavelet::DetailRange kept = wavelet::interiorDetails(taps, j, N, program.counts[k]);
        counts[k] = kept.count;
        // A level with fewer than kFewestCoefficients interior coefficients gets a NaN energy,
        // which leaves it out of the weighted fit; levelsLeftOut later counts these rows.
        if (kept.count >= kFewestCoefficients) {
            // For n = 512, level 1's details start at 256 and level 2's at 128; kept.first is the
            // offset of the first interior one within the level.
            const auto q = static_cast<std::size_t>(n >> j);  // level j starts after the first q values
            energy[k] = log2MeanSquare(coefficients.subspan(q + static_cast<std::size_t>(kept.first),
                                                            static_cast<std::size_t>(kept.count)));
        } else {
            energy[k] = std::numeric_limits<float>::quiet_NaN();
        }
    }
    // kAutoLevel and kLastLevel are both 0. An explicit last wins; otherwise an automatic choice
    // gives chosen.last and an explicit first goes to the last level. E.g. levels (2, None) with 8
    // levels fits 2..8.
    const bool automatic = o.levels.first == kAutoLevel;
    const LevelSpan chosen = automatic ? autoLevels(counts) : LevelSpan{};
    const auto first = static_cast<std::int32_t>(automatic ? chosen.first : o.levels.first);
    const auto last = static_cast<std::int32_t>(o.levels.last != kLastLevel ? o.levels.last
                                                : automatic              ? chosen.last
                                                                         : e.levelCount);
    // modelFit fills row i's bias, variance and fitted value per level and returns the weighted
    // fit with its interval.
    const ModelFit levelFit = modelFit(levelModel(code), energy, counts, first, last,
                                       std::span(r.levelBias.data() + i * m, m),
                                       std::span(r.levelVariance.data() + i * m, m),
                                       std::span(r.levelFit.data() + i * m, m));
    const WeightedFit& fit = levelFit.fit;
    r.spectralWls[i] = fit.slope;
    r.spectralWlsSe[i] = fit.slopeStderr;
    // The Hurst values come from the slope as (slope - 1) / 2: a slope of 2.0 gives 0.5, and the
    // interval ends are mapped alike.
    r.hurstWls[i] = (fit.slope - 1.0) * 0.5;
    r.spectralCiLow[i] = levelFit.low;
    r.spectralCiHigh[i] = levelFit.high;
    r.hurstCiLow[i] = (r.spectralCiLow[i] - 1.0) * 0.5;
    r.hurstCiHigh[i] = (r.spectralCiHigh[i] - 1.0) * 0.5;
    r.fitQ[i] = fit.fitQ;
    r.wlsLevels[i] = fit.levels;
    r.wlsFirstLevel[i] = fit.first;
    r.wlsLastLevel[i] = fit.last;
    r.wlsTrusted[i] = trustedFit(fit) ? 1 : 0;
    // From the program's counts alone, so it is the same in every row of a call.
    r.spectralSe[i] = program.plainSe;
}

// What the user is told of the levels Boundary::Exclude left out of the weighted fit.
std::vector<std::string> levelsLeftOut(const EstimateResult& r) {
    std::vector<std::string> notes;
    const auto m = static_cast<std::size_t>(r.levelsUsed);
    for (std::size_t k = 0; k < m; ++k) {
        std::size_t windows = 0;
        for (std::size_t i = 0; i < r.rows(); ++i)
            if (r.levelCount[i * m + k] < kFewestCoefficients) ++windows;
        if (windows == 0) continue;
        notes.push_back("boundary = 'exclude': level " + std::to_string(k + 1) + " keeps fewer than " +
                        std::to_string(kFewestCoefficients) + " coefficients clear of the window's ends in " +
                        std::to_string(windows) + " of " + std::to_string(r.rows()) +
                        " windows and is left out of their weighted fit");
    }
    return notes;
}

// The series the windows run on: the samples given, or those with their gaps filled or dropped.
struct Series {
    std::span<const float> samples;
    // Empty when no gap rule changed the series: sample k is then given sample k.
    std::span<const std::int64_t> original;  // index in the given series of each sample; empty: the same
    float t0 = 0.0f;                         // the time mark of samples[0] the program's rows use
};

// Fills rows [firstRow, lastRow) of the whole series into r at row - rowOffset. Each row is
// written only at its own index, so threads holding disjoint batches share r without a lock.
void analyseRows(const Series& series, const EstimateOptions& o, const std::vector<Block>& blocks,
                 std::int64_t firstRow, std::int64_t lastRow, std::int64_t rowOffset, Estimator& e,
                 const ProgramLevels& program,
                 EstimateResult& r, const std::atomic<bool>& stop) {
    RunParameters params = runParameters(o);
    params.Tini = series.t0;
    const std::span<const float> samples = series.samples;
    const auto given = [&](std::int64_t k) {
        return series.original.empty() ? k : series.original[static_cast<std::size_t>(k)];
    };
    const auto N = static_cast<std::size_t>(params.windowLength);
    const auto levels = static_cast<std::size_t>(e.levelCount);
    // upper_bound finds the first block starting after firstRow; one back is the block holding it.
    // This needs blocks non-empty and starting at row 0, which estimate ensures by returning early
    // when there are no rows.
    auto block = std::upper_bound(blocks.begin(), blocks.end(), firstRow,
                                  [](std::int64_t row, const Block& b) { return row < b.rowBegin; }) - 1;
    // stop is read before each window, so a thread asked to stop finishes its current window and
    // goes no further.
    for (std::int64_t row = firstRow; row < lastRow && !stop.load(std::memory_order_relaxed); ++row) {
        while (row >= block->rowBegin + block->rows) ++block;
        // E.g. a block beginning at sample 10 whose first row is 5: row 7 at shift 4 starts at
        // sample 10 + 2 * 4 = 18.
        const std::int64_t first = block->begin + (row - block->rowBegin) * o.shift;
        const WindowAnalysis w = analyseWindow(e, params, samples.subspan(static_cast<std::size_t>(first), N));

        const auto i = static_cast<std::size_t>(row - rowOffset);  // the row's place in the result
        // The program's own row, so time, spectral, hurst and moments match its result file; first
        // fits in 32 bits since the series does.
        const ResultRow programRow = windowRow(params, static_cast<std::int32_t>(first), w);
        r.time[i] = programRow.timeMark;
        r.spectral[i] = programRow.spectralExponent;
        r.hurst[i] = programRow.hurstExponent;
        r.moments[i] = programRow.vanishingMoments;
        // Taken in double from the index in the given series of the window's last sample, so gaps
        // dropped do not shift it: t0 = 0, dt = 0.5, window 4 starting at given sample 18 gives 21
        // * 0.5 = 10.5.
        r.timeExact[i] = o.t0 + static_cast<double>(given(first + o.window - 1)) * o.dt;
        r.wavelet[i] = w.bestCode;
        r.waveletUsed[i] = w.decompositionCode;
        // The program's energies are copied before fitDecomposition may overwrite the buffer;
        // addTrust replaces them when the fit uses other coefficients.
        std::copy_n(e.levelLogEnergy.span().begin(), levels, r.levelLog2Energy.data() + i * levels);
        const LevelFit fit = fitLevels(e.levelLogEnergy.span());
        r.slopeStderr[i] = fit.slopeStderr;
        r.r2[i] = fit.r2;
        const std::span<const float> windowSamples = samples.subspan(static_cast<std::size_t>(first), N);
        const std::int32_t code = fitDecomposition(e, params, o, windowSamples, w.decompositionCode);
        // The last argument is true when the program's decomposition was reused, which tells
        // addTrust its energies can stay.
        addTrust(e, o, program, code, code == w.decompositionCode, i, r);
        r.segment[i] = block->segment + o.indexBase;
        r.firstSample[i] = given(first) + o.indexBase;
    }
}

// Sizes every column and level matrix of r for `rows` windows. A long series at shift 1 makes a
// result of a gigabyte, whose zeroing takes seconds: it is done in steps of kStep values, the
// host's interrupt hook asked after each, so that a call stops as soon in its allocation as in
// its windows (Interrupted; what was allocated is freed with r).
void sizeResult(EstimateResult& r, std::size_t rows, const EstimateOptions& o) {
    // 2^20 values a step: 1 MB for the one-byte flags, 8 MB for the 8-byte columns.
    constexpr std::size_t kStep = std::size_t{1} << 20;  // 1 to 8 MB a step
    const auto grow = [&](auto& values, std::size_t size) {
        // Reserving the full size first keeps each step's resize from moving what is already
        // zeroed.
        values.reserve(size);
        while (values.size() < size) {
            values.resize(std::min(size, values.size() + kStep));
            if (o.interrupted && o.interrupted()) throw Interrupted();
        }
    };
    // Each column of the schema is a member pointer into EstimateResult, sized to one value per
    // row.
    for (const Column& column : columns()) std::visit([&](auto values) { grow(r.*values, rows); }, column.values);
    // The matrices are rows x levelsUsed, so levelsUsed must be set before this call, as estimate
    // does.
    for (const Attribute& level : attributes())  // the windows x levels matrices
        if (level.values)
            std::visit([&](auto values) { grow(r.*values, rows * static_cast<std::size_t>(r.levelsUsed)); },
                       *level.values);
}

}  // namespace

std::int64_t threadsOf(const EstimateOptions& o) { return o.threads == 0 ? threadCount() : o.threads; }

namespace {

// E.g. empty prefix, number 5, no time and rest " is nan: …" give "sample 5 is nan: …"; a time
// adds " (time)" after the number.
std::string sampleMessage(std::string_view prefix, std::int64_t number, std::string_view time, std::string_view rest) {
    std::string text(prefix);
    text.append("sample ").append(std::to_string(number));
    if (!time.empty()) text.append(" (").append(time).append(")");
    return text.append(rest);
}

}  // namespace

// The parts are kept beside the message so that withTime and inSeries can build it again; the
// number shown is index + indexBase.
SampleError::SampleError(std::int64_t index, std::int64_t indexBase, std::string rest, std::string prefix)
    : ArgumentError(sampleMessage(prefix, index + indexBase, {}, rest)),
      index_(index), indexBase_(indexBase), rest_(std::move(rest)), prefix_(std::move(prefix)) {}

std::string SampleError::withTime(std::string_view time) const {
    return sampleMessage(prefix_, index_ + indexBase_, time, rest_);
}

// The new prefix goes before the one already held, so series names nest outermost first.
SampleError SampleError::inSeries(std::string_view prefix) const {
    return SampleError(index_, indexBase_, rest_, std::string(prefix).append(prefix_));
}

// std::to_chars without a precision writes the shortest text that reads back as the same double; a
// failure gives "?".
std::string valueText(double x) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, x);
    return ec == std::errc{} ? std::string(text, end) : std::string("?");
}

// Window and shift are checked here too, since hosts may call it before checkOptions; a negative
// count from the program's formula becomes 0.
std::int64_t windowCount(std::int64_t length, std::int64_t window, std::int64_t shift) {
    // The program's count, for lengths it can read (at most 2^31 - 1 samples).
    constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
    if (window < 1 || window > kMost || shift < 1 || shift > kMost)
        throw ArgumentError("window = " + std::to_string(window) + ", shift = " + std::to_string(shift) +
                            ": the window and the shift are whole numbers from 1 to 2147483647");
    RunParameters p;
    p.windowLength = static_cast<std::int32_t>(window);
    p.windowShift = static_cast<std::int32_t>(shift);
    const auto samples = static_cast<std::int32_t>(std::min<std::int64_t>(length, kLongestSeries));
    return std::max<std::int64_t>(::windowCount(p, samples), 0);
}

// E.g. 100 rows, skip 30, max 50 give [30, 80); max 0 gives [30, 100); skip 120 gives [100, 100).
// Comparing maxWindows with rows - from avoids adding a huge maxWindows to from.
std::pair<std::int64_t, std::int64_t> rowsAsked(std::int64_t rows, const EstimateOptions& o) {
    const std::int64_t from = std::min(o.skipWindows, rows);
    return {from, o.maxWindows == 0 || o.maxWindows >= rows - from ? rows : from + o.maxWindows};
}

std::int64_t windowsOf(std::span<const float> samples, const EstimateOptions& o) {
    const auto [from, to] = rowsAsked(wholeWindowsOf(samples, o), o);
    return to - from;
}

// Counts the rows estimate would make without building the filled or dropped series.
std::int64_t wholeWindowsOf(std::span<const float> samples, const EstimateOptions& o) {
    const auto finite = [](float v) { return std::isfinite(v); };
    std::int64_t length = static_cast<std::int64_t>(samples.size());
    switch (o.gaps) {
    case Gaps::Split: {
        std::int64_t rows = 0;
        for (const auto& [begin, end] : finiteRuns(samples)) rows += windowCount(end - begin, o.window, o.shift);
        return rows;
    }
    case Gaps::Drop:
        length = std::count_if(samples.begin(), samples.end(), finite);
        break;
    case Gaps::Interpolate:  // the gaps after the last value end the series
        // base() of the reverse iterator is one past the last finite sample; a series with none
        // gives 0.
        length = std::find_if(samples.rbegin(), samples.rend(), finite).base() - samples.begin();
        break;
    // Every sample counts; estimate refuses a non-finite one later.
    case Gaps::Refuse:
        break;
    }
    return windowCount(length, o.window, o.shift);
}

namespace {

// E.g. gapsNamed("skip") throws "gaps = 'skip': gaps is \"refuse\", \"split\", \"interpolate\" or
// \"drop\"".
template <class Value, std::size_t N>
Value valueNamed(const std::array<std::pair<std::string_view, Value>, N>& names, const char* argument,
                 const std::string& name) {
    for (const auto& [known, value] : names)
        if (known == name) return value;
    throw ArgumentError(std::string(argument).append(" = '").append(name).append("': ").append(argument)
                            .append(" is ").append(choicesText(names)));
}

}  // namespace

// E.g. {0, 0} gives "auto", {2, 0} "(2, None)", {0, 5} "(auto, 5)" and {2, 5} "(2, 5)".
std::string levelsText(const LevelRange& levels) {
    if (levels.first == kAutoLevel && levels.last == kLastLevel) return std::string(kAutoLevelsName);
    std::string text = "(";
    text.append(levels.first == kAutoLevel ? std::string(kAutoLevelsName) : std::to_string(levels.first)).append(", ");
    return text.append(levels.last == kLastLevel ? "None" : std::to_string(levels.last)).append(")");
}

Gaps gapsNamed(const std::string& name) { return valueNamed(kGapsNames, "gaps", name); }

// Checked in order and the first rule broken is thrown; shift is checked after window because its
// bound is the window.
void checkOptions(const EstimateOptions& o) {
    if (o.window < kShortestWindow)
        refuse("window", std::to_string(o.window), "a window holds at least " + std::to_string(kShortestWindow) + " samples");
    if (o.window > kLongestWindow)
        refuse("window", std::to_string(o.window), "a window holds at most " + std::to_string(kLongestWindow) + " samples");
    if (o.skipWindows < 0) refuse("skip_windows", std::to_string(o.skipWindows), "skip_windows is at least 0");
    if (o.maxWindows < 0) refuse("max_windows", std::to_string(o.maxWindows), "max_windows is at least 0 (0: all)");
    if (o.shift < 1 || o.shift > o.window)
        refuse("shift", std::to_string(o.shift),
               "the shift is at least 1 and at most the window (" + std::to_string(o.window) + ")");
    // t0 is checked as the float the rows use: a double beyond float range becomes infinite and is
    // refused.
    if (!std::isfinite(static_cast<float>(o.t0)))
        refuse("t0", valueText(o.t0), "the initial time is a finite 32-bit float");
    // Written as !(dt > 0) so that a NaN step is refused too.
    if (!(o.dt > 0.0)) refuse("dt", valueText(o.dt), "the time step is above zero");
    if (!std::isfinite(static_cast<float>(o.dt))) refuse("dt", valueText(o.dt), "the time step is a finite 32-bit float");
    if (o.order < kLowestOrder || o.order > kHighestOrder)
        refuse("order", std::to_string(o.order),
               "the trend order is between " + std::to_string(kLowestOrder) + " and " + std::to_string(kHighestOrder));
    if (o.threads < 0)
        refuse("threads", std::to_string(o.threads), "the number of threads is at least 1 (0: the processors available)");
    if (o.indexBase != 0 && o.indexBase != 1) refuse("indexBase", std::to_string(o.indexBase), "0 or 1");
    const std::int32_t levels = levelCountOf(static_cast<std::int32_t>(o.window));
    const LevelRange& fit = o.levels;
    // E.g. with 8 levels: (auto, None) and (1, None) pass; (3, 2) fails as first is not below
    // last; (auto, 1) fails as last is under 2.
    const std::int64_t last = fit.last == kLastLevel ? levels : fit.last;
    const bool firstHolds = fit.first == kAutoLevel || (1 <= fit.first && fit.first < last);
    if (!firstHolds || !(2 <= last && last <= levels))
        refuse("levels", levelsText(fit),
               "the levels of the weighted fit are \"auto\", (j1, j2) or (j1, None) (to the last level), whole "
               "numbers j1 < j2 from 1 to " + std::to_string(levels) + " (the levels of a window of " +
                   std::to_string(o.window) + ")");
    // Codes above 200 are refused before filterTable is consulted; a code with no table is refused
    // as well.
    if (o.fitWavelet != kChosenWavelet && (o.fitWavelet > 200 || filterTable(static_cast<std::int32_t>(o.fitWavelet)).empty()))
        refuse("fit_wavelet", std::to_string(o.fitWavelet),
               "the wavelet of the weighted fit is 0 (the one the entropy choice picked in each window) or a code "
               "4, 6, ..., 20 or 108, 110, ..., 120");
}

Boundary boundaryNamed(const std::string& name) { return valueNamed(kBoundaryNames, "boundary", name); }

// E.g. {1, nan, 2, 3, inf} gives {(0, 1), (2, 4)}; an empty or all non-finite series gives no
// runs.
std::vector<std::pair<std::int64_t, std::int64_t>> finiteRuns(std::span<const float> samples) {
    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
    const auto n = static_cast<std::int64_t>(samples.size());
    std::int64_t i = 0;
    while (i < n) {
        while (i < n && !std::isfinite(samples[static_cast<std::size_t>(i)])) ++i;
        const std::int64_t begin = i;
        while (i < n && std::isfinite(samples[static_cast<std::size_t>(i)])) ++i;
        if (i > begin) runs.emplace_back(begin, i);
    }
    return runs;
}

// Levels are x = 1..m with mean (m + 1) / 2. E.g. y = {1, 3, 5}: sxx 2, sxy 4, slope 2, residual
// 0, so stderr 0 and r2 1.
LevelFit fitLevels(std::span<const float> y) {
    const auto m = static_cast<double>(y.size());
    const double xMean = (m + 1.0) * 0.5;
    double yMean = 0.0;
    for (const float v : y) yMean += static_cast<double>(v);
    yMean /= m;
    double sxx = 0.0, sxy = 0.0, syy = 0.0;
    for (std::size_t j = 0; j < y.size(); ++j) {
        const double dx = static_cast<double>(j + 1) - xMean;
        const double dy = static_cast<double>(y[j]) - yMean;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
    }
    LevelFit fit;
    fit.slope = sxy / sxx;
    double residual = 0.0;
    for (std::size_t j = 0; j < y.size(); ++j) {
        const double e = static_cast<double>(y[j]) - yMean - fit.slope * (static_cast<double>(j + 1) - xMean);
        residual += e * e;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    fit.slopeStderr = y.size() > 2 ? std::sqrt(residual / (m - 2.0) / sxx) : nan;
    fit.r2 = syy > 0.0 ? 1.0 - residual / syy : nan;
    return fit;
}

EstimateResult estimate(std::span<const float> given, const EstimateOptions& o) {
    if (!textio::hostMode()) throw std::logic_error("the estimator library needs textio host mode");
    checkOptions(o);
    if (static_cast<std::int64_t>(given.size()) > kLongestSeries)
        refuse("x", std::to_string(given.size()) + " samples", "a series holds at most 2147483647 samples");

    EstimateResult r;
    Series series{given, {}, static_cast<float>(o.t0)};
    GapsApplied applied;
    // series points into applied's storage, so applied must live until the workers are done; it is
    // declared in this scope for that.
    if (o.gaps == Gaps::Interpolate || o.gaps == Gaps::Drop) {
        applied = o.gaps == Gaps::Interpolate ? interpolateGaps(given, o.indexBase) : dropGaps(given);
        series.samples = applied.samples;
        series.original = applied.original;
        // E.g. t0 = 0, dt = 2 and the first sample kept being given sample 3 make the rows' t0 =
        // 6.
        if (!applied.original.empty())  // the mark of the first sample kept, as tools/prepare writes it
            series.t0 = static_cast<float>(o.t0 + static_cast<double>(applied.original.front()) * o.dt);
        for (const std::int64_t k : applied.filled) r.filled.push_back(k + o.indexBase);
        for (const std::int64_t k : applied.dropped) r.dropped.push_back(k + o.indexBase);
        if (o.gaps == Gaps::Drop)
            if (auto warning = droppedWarning(applied, o.indexBase)) r.warnings.push_back(std::move(*warning));
    }
    const std::span<const float> samples = series.samples;
    const auto n = static_cast<std::int64_t>(samples.size());

    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
    // Outside Split any non-finite sample left is refused, its index counted in the series the
    // windows run on; the whole series is then one run.
    if (o.gaps != Gaps::Split) {
        const auto bad = std::find_if(samples.begin(), samples.end(), [](float v) { return !std::isfinite(v); });
        if (bad != samples.end()) {
            throw SampleError(bad - samples.begin(), o.indexBase,
                              std::string(" is ").append(valueText(static_cast<double>(*bad))).append(kFiniteRule));
        }
        runs.emplace_back(0, n);
    } else {
        runs = finiteRuns(samples);
    }

    std::vector<Block> blocks;
    std::int64_t rows = 0;
    // Runs too short for a window add no block but still take their number s, so segment numbers
    // follow all runs.
    for (std::size_t s = 0; s < runs.size(); ++s) {
        const std::int64_t length = runs[s].second - runs[s].first;
        const std::int64_t count = windowCount(length, o.window, o.shift);
        if (count > 0) blocks.push_back(Block{runs[s].first, rows, count, static_cast<std::int64_t>(s)});
        rows += count;
    }

    // Set before sizeResult, which sizes the level matrices by it.
    r.levelsUsed = levelCountOf(static_cast<std::int32_t>(o.window));
    const auto [from, to] = rowsAsked(rows, o);
    const std::int64_t asked = to - from;
    // Sized before the empty cases, so a result with no rows still has every column, at size 0,
    // and its warnings.
    sizeResult(r, static_cast<std::size_t>(asked), o);
    // The warning names the whole series when it is the longest run, otherwise the longest run
    // beside the series' length.
    if (rows == 0) {
        std::int64_t longest = 0;
        for (const auto& [begin, end] : runs) longest = std::max(longest, end - begin);
        const auto length = static_cast<std::int64_t>(given.size());
        r.warnings.push_back("the estimate has no rows: " +
                             (longest == length ? "the series holds " + std::to_string(length) + " samples"
                                                : "the longest run of finite samples holds " + std::to_string(longest) +
                                                      " samples (the series " + std::to_string(length) + ")") +
                             ", fewer than the window (" + std::to_string(o.window) + ")");
        return r;
    }
    if (asked == 0) {
        r.warnings.push_back(std::string("the estimate has no rows: skip_windows = ")
                                 .append(std::to_string(o.skipWindows))
                                 .append(" leaves none of the series' ")
                                 .append(std::to_string(rows))
                                 .append(" windows"));
        return r;
    }

    // Batches of consecutive rows, taken in order by whichever thread is free.
    const std::int64_t workers = std::min(threadsOf(o), asked);
    const std::int64_t perBatch = windowsPerBatch(o.window, asked, workers);
    const std::int64_t batches = (asked + perBatch - 1) / perBatch;
    // nextBatch++ is an atomic fetch-and-add, so each batch goes to exactly one thread, in order.
    std::atomic<std::int64_t> nextBatch{0};
    std::atomic<bool> stop{false};  // set on a failure or an interrupt: every thread ends its window and stops
    std::atomic<std::int64_t> done{0};  // rows of the batches finished
    // One slot per worker, each written only by its own worker, so no lock is needed.
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(workers));
    const auto work = [&](std::int64_t w) {
        try {
            // Each worker has its own Estimator, set up once with the run's parameters, so a row
            // does not depend on which thread made it.
            Estimator e;
            setUpEstimator(runParameters(o), e);
            const ProgramLevels program = programLevels(e, o);
            for (std::int64_t b = nextBatch++; b < batches && !stop; b = nextBatch++) {
                const std::int64_t first = from + b * perBatch, last = std::min(to, first + perBatch);
                analyseRows(series, o, blocks, first, last, from, e, program, r, stop);
                done += last - first;
            }
        } catch (...) {
            failures[static_cast<std::size_t>(w)] = std::current_exception();
            stop = true;
        }
    };
    // Left empty when the host gave no hook; with one, the calling thread only waits and asks it
    // while the workers run.
    std::function<bool()> watch;
    if (o.interrupted || o.progress)
        watch = [&] {
            if (o.progress) o.progress(done.load(), asked);
            return o.interrupted && o.interrupted();
        };
    runWorkers(workers, work, watch, stop, failures);
    // A last call reports every window done, whatever progress the workers last showed.
    if (o.progress) o.progress(asked, asked);
    // Only Exclude can cut a level below kFewestCoefficients, so only then are notes made.
    if (o.boundary == Boundary::Exclude) r.notes = levelsLeftOut(r);
    return r;
}

}  // namespace api
