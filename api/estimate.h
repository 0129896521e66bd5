// The estimator as a library, for hosts that hold their series in memory (the Python module,
// the R package). The windows, their arithmetic and their rows are the program's own: each
// window goes through analyseWindow with the same run-wide set-up, so `time`, `spectral`,
// `hurst` and `moments` are bit for bit those of the program's result file for the same
// float samples and answers. What the program does not write is added beside them.
// Arguments are checked, not clamped; failures throw (ArgumentError, std::bad_alloc). What the
// hosts show of the result and the arguments is declared in schema.h.
// Several calls may run at once on different threads.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace api {

// An argument the program's dialogue would have changed or refused; the text names the
// argument, the value and the rule.
class ArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A sample the gap rule cannot take: "sample K is nan: ..." (K from the host's first index). The
// host that knows the sample's time names it beside its number (withTime), the rest unchanged.
class SampleError : public ArgumentError {
public:
    // index: from 0 in the series given; rest: the text after the sample's name; prefix: what
    // comes before it (the series' name where several are estimated at once).
    SampleError(std::int64_t index, std::int64_t indexBase, std::string rest, std::string prefix = {});
    std::int64_t index() const { return index_; }
    // The message with "sample K (TIME)": a sample of a dated series named by its time too.
    std::string withTime(std::string_view time) const;
    // The same sample under the name of its series.
    SampleError inSeries(std::string_view prefix) const;

private:
    std::int64_t index_, indexBase_;
    std::string rest_, prefix_;
};

// The work stopped because the host's interrupt hook asked for it (EstimateOptions::interrupted);
// every worker has stopped and what the call took is freed.
class Interrupted : public std::runtime_error {
public:
    Interrupted() : std::runtime_error("the estimate was interrupted") {}
};

// How often the calling thread asks the interrupt hook while the workers run.
inline constexpr std::chrono::milliseconds kInterruptPoll{100};

// A number as the messages show it: the shortest text that reads back as the same double
// (nan, inf and -inf for the others).
std::string valueText(double x);

enum class Gaps {
    Refuse,  // a non-finite sample is an ArgumentError naming its index
    Split,  // each run of finite samples is analysed on its own
    Interpolate,  // gaps filled on the line between the values around them (gap_rules.h)
    Drop,  // gaps left out (gap_rules.h)
};

// The hosts' names of the Gaps values, in the order the messages list them.
inline constexpr std::array<std::pair<std::string_view, Gaps>, 4> kGapsNames{
    {{"refuse", Gaps::Refuse}, {"split", Gaps::Split}, {"interpolate", Gaps::Interpolate}, {"drop", Gaps::Drop}}};

// The Gaps value of a name of kGapsNames; another name is an ArgumentError (the hosts take the old
// name "error" through renamedValue, schema.h).
Gaps gapsNamed(const std::string& name);

enum class Boundary {
    Wrap,     // the program's coefficients: every one over the samples
    Exclude,  // only those whose filter support lies within the window's samples (no wrap, no padding)
};

// The hosts' names of the Boundary values, in the order the messages list them.
inline constexpr std::array<std::pair<std::string_view, Boundary>, 2> kBoundaryNames{
    {{"wrap", Boundary::Wrap}, {"exclude", Boundary::Exclude}}};

// The Boundary value of a name of kBoundaryNames; another name is an ArgumentError.
Boundary boundaryNamed(const std::string& name);

// The name of a value in such a table, and the names as a message lists them: "a", "b" or "c".
template <class Value, std::size_t N>
constexpr std::string_view nameOf(const std::array<std::pair<std::string_view, Value>, N>& names, Value value) {
    for (const auto& [name, v] : names)
        if (v == value) return name;
    return {};
}
template <class Value, std::size_t N>
std::string choicesText(const std::array<std::pair<std::string_view, Value>, N>& names) {
    std::string text;
    for (std::size_t i = 0; i < N; ++i)
        text.append(i == 0 ? "" : i + 1 == N ? " or " : ", ").append("\"").append(names[i].first).append("\"");
    return text;
}

// Levels first..last (1-based, inclusive) of the weighted fit. first = kAutoLevel: the levels
// chosen from the window's length and level counts (level_uncertainty.h, autoLevels);
// last = kLastLevel: the window's last level. The default, {kAutoLevel, kLastLevel}, is the automatic choice to the last level.
inline constexpr std::int64_t kAutoLevel = 0;
inline constexpr std::int64_t kLastLevel = 0;
// The hosts' name of {kAutoLevel, kLastLevel}.
inline constexpr std::string_view kAutoLevelsName = "auto";
struct LevelRange {
    std::int64_t first = kAutoLevel;
    std::int64_t last = kLastLevel;
};

// EstimateOptions::fitWavelet for the wavelet the entropy choice picked in each window (the
// program's decomposition); another value is a code of the 16 filter tables (4..20, 108..120).
inline constexpr std::int64_t kChosenWavelet = 0;
// The default: the shortest filter (4 taps, 2 vanishing moments) loses the fewest coefficients at
// the window's ends and still removes a straight line, so its levels keep most coefficients.
inline constexpr std::int64_t kFitWaveletDefault = 4;

// The levels as the messages and the schema's default show them: "auto", "(2, None)", "(2, 5)".
std::string levelsText(const LevelRange& levels);

struct EstimateOptions {
    std::int64_t window = 0;
    std::int64_t shift = 1;
    double t0 = 0.0;  // time mark of the first sample; the rows use its float value
    double dt = 1.0;  // time between samples; the rows use its float value
    std::int64_t order = 1;
    Gaps gaps = Gaps::Refuse;
    std::int64_t threads = 0;  // the windows of the series shared among this many threads; 0: threadsOf
    std::int64_t indexBase = 0;  // the first sample's index in messages, `segment` and `firstSample`
    LevelRange levels;  // of the weighted fit
    Boundary boundary = Boundary::Exclude;  // the coefficients of the level statistics and the weighted fit
    std::int64_t fitWavelet = kFitWaveletDefault;  // the decomposition of the level statistics and the weighted fit
    // Of the windows of the whole series (all runs, in order), the call gives the rows of those
    // after the first skipWindows, at most maxWindows of them (0: all): pieces of a long series
    // whose rows join to those of the whole, bit for bit, each taking the memory of its own rows.
    std::int64_t skipWindows = 0;
    std::int64_t maxWindows = 0;
    // The host's hooks. When one is set, `threads` workers do the rows and the calling thread only
    // waits, calling them at least every kInterruptPoll (so that a host calls back into its
    // interpreter from its own thread); when both are empty, the calling thread works too.
    // interrupted: true stops the workers after their window, and estimate throws Interrupted once
    // they have stopped. progress: the windows done so far and the windows of the call
    // (windowsOf), and once more at the end with every window done.
    std::function<bool()> interrupted;
    std::function<void(std::int64_t done, std::int64_t total)> progress;
};

// A yes/no column: 1 yes, 0 no (the hosts show it as their booleans).
using Flag = std::uint8_t;

// One entry per window, in order. For a series with gaps split, the windows of each run of
// finite samples follow one another, runs in order; time marks are those of the whole series.
// With gaps dropped, `time` is the program's mark on the series without them (that of a folder
// tools/prepare --gaps drop writes), `timeExact` and `firstSample` those of the whole series.
struct EstimateResult {
    std::int32_t levelsUsed = 0;            // levels entering the slope: 1 .. levelsUsed
    std::vector<float> time;                // the result file's columns, bit for bit
    std::vector<float> spectral;
    std::vector<float> hurst;
    std::vector<std::int32_t> moments;
    std::vector<double> timeExact;          // t0 + (index of the window's last sample - 1) * dt, in double
    std::vector<std::int32_t> wavelet;      // the best-wavelet choice: 2, 4..20, 108..120
    std::vector<std::int32_t> waveletUsed;  // the code decomposed with (4 where Haar won)
    std::vector<float> levelLog2Energy;     // rows x levelsUsed, row-major: log2 mean square of level j
    std::vector<double> slopeStderr;        // standard error of the slope of the straight-line fit
    std::vector<double> r2;                 // coefficient of determination of that fit
    std::vector<std::int64_t> segment;      // the row's run of finite samples, counted from indexBase
    std::vector<std::int64_t> firstSample;  // index in the whole series of the window's first sample
    // How far to trust each row (level_uncertainty.h), from the coefficients options.boundary keeps
    // of the decomposition options.fitWavelet names: unless those are the program's (Boundary::Wrap,
    // the chosen wavelet), levelLog2Energy holds their log2 mean squares (NaN for a level left out).
    std::vector<std::int32_t> levelCount;   // rows x levelsUsed: coefficients in each level's mean square
    std::vector<double> levelBias;          // rows x levelsUsed: g_j of that count (NaN: left out)
    std::vector<double> levelVariance;      // rows x levelsUsed: sigma_j^2 of that count (NaN: left out)
    std::vector<double> levelFit;           // rows x levelsUsed: the weighted fit's value (NaN: not in the fit)
    std::vector<double> spectralWls;        // the weighted, bias-corrected slope over options.levels
    std::vector<double> spectralWlsSe;
    std::vector<double> spectralCiLow;      // spectralWls -+ kIntervalZ spectralWlsSe
    std::vector<double> spectralCiHigh;
    std::vector<double> hurstCiLow;         // (spectralCi - 1) / 2
    std::vector<double> hurstCiHigh;
    std::vector<double> fitQ;               // chi-square probability of the weighted residuals
    std::vector<std::int32_t> wlsLevels;    // levels that entered the weighted fit
    std::vector<double> hurstWls;           // (spectralWls - 1) / 2
    std::vector<std::int32_t> wlsFirstLevel;  // the first and last level that entered (0: none entered)
    std::vector<std::int32_t> wlsLastLevel;
    std::vector<Flag> wlsTrusted;           // trustedFit of the weighted fit (level_uncertainty.h)
    std::vector<double> spectralSe;         // standard error of `spectral` from the program's counts
    std::vector<std::string> notes;         // what the hosts tell the user (levels left out)
    std::vector<std::int64_t> filled;   // indices, from indexBase, of the gaps interpolated
    std::vector<std::int64_t> dropped;  // indices, from indexBase, of the samples left out
    std::vector<std::string> warnings;  // for the hosts to warn: no rows (why), time marks that no longer hold
    std::size_t rows() const { return time.size(); }
};

// Windows of `window` samples moved by `shift` that fit in `length` samples (0 when none fits):
// the program's count for a series of that length.
std::int64_t windowCount(std::int64_t length, std::int64_t window, std::int64_t shift);

// The windows of the whole series under options.gaps (its arguments unchecked): those of each
// run of finite samples (split), of the finite samples (drop), of the samples up to the last
// finite one (interpolate), or of all of them.
std::int64_t wholeWindowsOf(std::span<const float> samples, const EstimateOptions& options);

// Of `rows` windows of the whole series, [first, end) are those options.skipWindows and
// options.maxWindows ask for.
std::pair<std::int64_t, std::int64_t> rowsAsked(std::int64_t rows, const EstimateOptions& options);

// The rows estimate gives for these samples: those of wholeWindowsOf that rowsAsked keeps.
std::int64_t windowsOf(std::span<const float> samples, const EstimateOptions& options);

// The threads a call uses: options.threads, or for 0 the processors the process may run on
// (QX_THREADS where it is set, as for the program).
std::int64_t threadsOf(const EstimateOptions& options);

// The argument rules, checked before any work; throws ArgumentError.
void checkOptions(const EstimateOptions& options);

// Runs of finite samples, as [begin, end) index pairs in order.
std::vector<std::pair<std::int64_t, std::int64_t>> finiteRuns(std::span<const float> samples);

EstimateResult estimate(std::span<const float> samples, const EstimateOptions& options);

// The fit over the levels that estimate adds to each row, from the same float values:
// ordinary least squares of y(j) against j = 1..m in double.
struct LevelFit {
    double slope = 0.0;
    double slopeStderr = 0.0;  // NaN for fewer than 3 levels
    double r2 = 0.0;           // NaN when every y(j) is the same
};
LevelFit fitLevels(std::span<const float> levelLog2Energy);

}  // namespace api
