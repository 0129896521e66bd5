// The tables of the estimate's schema (see schema.h): the columns, the attributes, the arguments
// and the old names still taken.
#include "api/schema.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <type_traits>

#include "api/level_uncertainty.h"
#include "estimator/run_parameters.h"

namespace api {

namespace {

// Passed as the last Column argument only by the four columns that repeat the result file; every
// other entry leaves it out.
constexpr bool kInResultFile = true;  // a column of the program's result file

// Each entry pairs a column name with the EstimateResult member that holds its values, a flag, and
// its description. The flag is true only for segment and first_sample. The four result-file
// columns come first, in the file's order, and columns() hands the entries out in this order.
const std::array kColumns{
    Column{"time", &EstimateResult::time, false,
           "time mark of the window's last sample as the program writes it (32-bit float arithmetic on the float "
           "t0 and dt): the result file's first column, bit for bit", kInResultFile},
    Column{"spectral", &EstimateResult::spectral, false,
           "spectral exponent: the slope of level_log2_energy against the level as the program computes it, the "
           "result file's second column", kInResultFile},
    Column{"hurst", &EstimateResult::hurst, false,
           "Hurst exponent, (spectral - 1) / 2: the result file's third column", kInResultFile},
    Column{"moments", &EstimateResult::moments, false,
           "vanishing moments of the wavelet the window was decomposed with: the result file's fourth column",
           kInResultFile},
    Column{"time_exact", &EstimateResult::timeExact, false,
           "t0 + (number of the window's last sample - 1) * dt in double precision, samples numbered from 1: "
           "the float time mark (and the file's 6 digits) lose the step for marks such as Julian days"},
    Column{"wavelet", &EstimateResult::wavelet, false,
           "code of the wavelet the best-wavelet choice returned (2 Haar, 4 to 20, 108 to 120)"},
    Column{"wavelet_used", &EstimateResult::waveletUsed, false,
           "code of the wavelet the window was decomposed with (4 where Haar, code 2, won)"},
    Column{"slope_stderr", &EstimateResult::slopeStderr, false,
           "standard error of the slope of the least-squares line over the levels, in double from the same values "
           "(NaN for fewer than 3 levels); not in the result file"},
    Column{"r2", &EstimateResult::r2, false,
           "coefficient of determination of that line, in double (NaN when every level has the same energy); not "
           "in the result file"},
    Column{"spectral_wls", &EstimateResult::spectralWls, false,
           "the weighted, bias-corrected spectral exponent over the levels of `levels`: y_j = level_log2_energy - "
           "level_bias, weights 1 / level_variance, fitted by a sampled power-law process (a path sampled at points "
           "above 1, its increments below), whose finest levels bend away from a line of that slope as the "
           "sampling folds its spectrum (level_fit); NaN with fewer than 2 levels"},
    Column{"spectral_wls_se", &EstimateResult::spectralWlsSe, false,
           "its standard error for Gaussian coefficients, scaled up by sqrt(chi-square / (wls_levels - 2)) where "
           "the weighted residuals are larger than the weights expect"},
    Column{"spectral_ci_low", &EstimateResult::spectralCiLow, false,
           "the 95% interval of spectral_wls: spectral_wls - 1.96 spectral_wls_se for a noise; for a path it spans "
           "the fits of a path sampled at points and of one averaged over each step (whose finest levels bend "
           "apart), and where a straight line through the levels cannot tell a path with H near 0 from a noise "
           "with H near 1 (its interval reaches 1), the fits of both"},
    Column{"spectral_ci_high", &EstimateResult::spectralCiHigh, false,
           "spectral_wls + 1.96 spectral_wls_se, or higher as spectral_ci_low says"},
    Column{"hurst_ci_low", &EstimateResult::hurstCiLow, false,
           "the 95% interval of the Hurst exponent by the program's rule: (spectral_ci_low - 1) / 2"},
    Column{"hurst_ci_high", &EstimateResult::hurstCiHigh, false, "(spectral_ci_high - 1) / 2"},
    Column{"fit_q", &EstimateResult::fitQ, false,
           "goodness of the weighted fit: the chi-square probability of its weighted residuals, wls_levels - 2 "
           "degrees of freedom (NaN with fewer than 3 levels), the largest over the kinds of process the "
           "interval spans; a small value says the levels lie on none of them"},
    Column{"wls_levels", &EstimateResult::wlsLevels, false,
           "levels that entered the weighted fit: those of `levels` holding at least 2 coefficients"},
    Column{"hurst_wls", &EstimateResult::hurstWls, false,
           "the weighted estimate of the Hurst exponent by the program's rule, (spectral_wls - 1) / 2"},
    Column{"wls_first_level", &EstimateResult::wlsFirstLevel, false,
           "the first level that entered the weighted fit (with levels=\"auto\", the one chosen for the window); "
           "0 when none entered"},
    Column{"wls_last_level", &EstimateResult::wlsLastLevel, false,
           "the last level that entered the weighted fit; 0 when none entered"},
    Column{"wls_trusted", &EstimateResult::wlsTrusted, false,
           "whether to trust the window's weighted estimate and its interval: false where fewer than 3 levels "
           "entered, the interval could not be formed, or fit_q is below 0.05 (the levels lie on none of the kinds of "
           "process the interval spans)"},
    Column{"spectral_se", &EstimateResult::spectralSe, false,
           "standard error of the program's own slope `spectral`, from the variance of each level's mean square "
           "over the program's coefficients (for Gaussian coefficients)"},
    Column{"segment", &EstimateResult::segment, true,
           "the run of finite samples the window lies in, counted from the first index (one run without gaps)"},
    Column{"first_sample", &EstimateResult::firstSample, true,
           "index of the window's first sample in the whole series"},
};

// Each attribute gives its name, a type name, a shape text and a description. Those backed by an
// EstimateResult member name it last; levels_used, filled and dropped name none here.
const std::array kAttributes{
    Attribute{"level_log2_energy", "float32", "windows x levels_used",
              "log2 of the mean squared detail coefficients of levels 1 (the finest) to levels_used that the "
              "weighted fit takes: those level_count counts, of the decomposition with fit_wavelet (with "
              "boundary \"wrap\" and fit_wavelet 0, the program's, the values `spectral` is fitted to)",
              &EstimateResult::levelLog2Energy},
    Attribute{"levels_used", "int32", "one value",
              "the number of levels entering the slope, the same for every window"},
    Attribute{"level_count", "int32", "windows x levels_used",
              "coefficients in each level's mean square: those over the samples (boundary \"wrap\", the "
              "program's), or those whose filter support lies within the window's samples (\"exclude\"; a level "
              "left with fewer than 2 is left out of the weighted fit, its energy, bias and variance NaN)",
              &EstimateResult::levelCount},
    Attribute{"level_bias", "float64", "windows x levels_used",
              "g_j = digamma(n_j / 2) / ln 2 - log2(n_j / 2): the bias of log2 of a mean of n_j squared Gaussian "
              "coefficients, n_j = level_count divided by the factor by which the correlation of the level's "
              "coefficients under the fitted process inflates the variance of their mean square (level_count "
              "where no slope was fitted)",
              &EstimateResult::levelBias},
    Attribute{"level_variance", "float64", "windows x levels_used",
              "sigma_j^2 = trigamma(n_j / 2) / (ln 2)^2, n_j as for level_bias: the variance of that log2",
              &EstimateResult::levelVariance},
    Attribute{"level_fit", "float64", "windows x levels_used",
              "the weighted fit at each level it took, on the scale of level_log2_energy - level_bias: the "
              "constant plus log2 of the mean square the fitted process gives the level (a line of slope "
              "spectral_wls but for the bend the finest levels take from the sampling); NaN at the other levels",
              &EstimateResult::levelFit},
    Attribute{"filled", "int64", "positions",
              "indices of the gaps gaps=\"interpolate\" filled on the straight line between the values around them "
              "(none with the other rules)"},
    Attribute{"dropped", "int64", "positions",
              "indices of the samples left out: the gaps with gaps=\"drop\", the gaps after the last value with "
              "gaps=\"interpolate\" (none with the other rules)"},
};

// The one column a host adds on its own side, only for a dated series; no EstimateResult member
// holds it.
const std::array kHostColumns{
    HostColumn{"timestamp",
               "the time of the window's last sample as the series gives it (Python: the value of a pandas "
               "DatetimeIndex or PeriodIndex, which indexes to_frame(); R: the Date or POSIXct of a zoo or xts "
               "series, or of the time argument); only for a dated series"},
};

// The one argument a host takes beyond those of arguments(); it has no option field and does not
// enter the result.
const std::array kHostArguments{
    HostArgument{"progress", "where a person is watching",
                 "a progress bar on standard error for a call that looks like taking more than about 2 s: on by "
                 "default where a person is watching (Python: standard error is a terminal, or a notebook; R: an "
                 "interactive session), off elsewhere unless asked for; never part of the result"},
};

}  // namespace

// Both host tables are handed out as spans over these namespace-scope arrays, which live for the
// whole program.
std::span<const HostColumn> hostColumns() { return kHostColumns; }

std::span<const HostArgument> hostArguments() { return kHostArguments; }

// The name is chosen by the index of the alternative the variant holds, so kNames must follow
// ColumnValues' order of types.
std::string_view typeName(const ColumnValues& values) {
    static constexpr std::array<std::string_view, 5> kNames{"float32", "int32", "float64", "int64", "bool"};
    static_assert(std::variant_size_v<ColumnValues> == kNames.size());
    // The static_assert checks only that the counts match, so reordering the variant's types
    // without reordering the names would give wrong names.
    return kNames[values.index()];
}

// columns() and attributes() return views of the arrays above, in the order they are written.
std::span<const Column> columns() { return kColumns; }

std::span<const Attribute> attributes() { return kAttributes; }

namespace {

// Fills ArgumentLine::hasDefault: an argument marked kRequired keeps an empty default text.
constexpr bool kRequired = false;     // the argument has no default
// An argument marked kFromOptions gets its default text from the same member of a
// default-constructed EstimateOptions.
constexpr bool kFromOptions = true;   // its default is that of EstimateOptions{}

// The default of an argument's field: the member's value in EstimateOptions{}, given to `use`.
template <class Use>
auto withDefault(const OptionField& field, Use use) {
    // One EstimateOptions{}, built on first use and shared by every call, so each default shown is
    // read from the struct itself.
    static const EstimateOptions defaults{};
    // field is a variant of member pointers. std::visit picks the alternative held and reads that
    // member of defaults, so use receives a value of the member's own type.
    return std::visit([&](auto member) { return use(defaults.*member); }, field);
}

// The text of a default, in the hosts' words.
std::string defaultText(const OptionField& field) {
    // The text depends on the member's type: integers as digits, doubles through valueText, Gaps
    // and Boundary by their names in the name tables, and the one type left, the level range,
    // through levelsText.
    return withDefault(field, [](const auto& value) -> std::string {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, std::int64_t>) return std::to_string(value);
        else if constexpr (std::is_same_v<Value, double>) return valueText(value);
        else if constexpr (std::is_same_v<Value, Gaps>) return std::string(nameOf(kGapsNames, value));
        else if constexpr (std::is_same_v<Value, Boundary>) return std::string(nameOf(kBoundaryNames, value));
        else return levelsText(value);
    });
}

// One row of the argument table as written below, before its default text is filled in. field is
// empty only for x, the series, which no option member holds.
struct ArgumentLine {
    std::string name;
    std::optional<OptionField> field;
    bool hasDefault;
    std::string doc;
};

}  // namespace

// Both tables are function-local statics, built once on the first call even when calls come at the
// same time, so the returned reference stays valid for the rest of the program.
const std::vector<Argument>& arguments() {
    using O = EstimateOptions;
    // The order here is the order hosts receive. window and x are the arguments without a default,
    // and the texts of window, order and levels take their numbers from the library's constants,
    // so they follow those constants.
    static const std::vector<ArgumentLine> kLines{
        {"x", std::nullopt, kRequired,
         "the series: a 1-D sequence of numbers, taken as 32-bit floats as the program holds them; many series "
         "at once: a frame (pandas DataFrame; R matrix, mts or data.frame) whose numeric columns are each a "
         "series, giving one frame of rows with a column `series`"},
        {"window", &O::window, kRequired,
         "samples per window, " + std::to_string(kShortestWindow) + " to " + std::to_string(kLongestWindow)},
        {"shift", &O::shift, kFromOptions, "samples the window moves per step, 1 to window"},
        {"t0", &O::t0, kFromOptions, "time mark of the first sample; the rows use its 32-bit float value, which is finite. A folder "
         "tools/prepare writes without times starts at 1 (the program's sample number): give 1 for its time marks"},
        {"dt", &O::dt, kFromOptions, "time between samples, above zero; the rows use its 32-bit float value, which is finite"},
        {"order", &O::order, kFromOptions,
         "order of the polynomial trend removed from each window, " + std::to_string(kLowestOrder) + " to " +
             std::to_string(kHighestOrder)},
        {"gaps", &O::gaps, kFromOptions,
         "\"refuse\": a non-finite sample is an error naming its index; \"split\": each run of finite samples is "
         "analysed on its own, rows in order, numbered by segment; \"interpolate\": each gap gets the value on the "
         "straight line between the values around it (a gap before the first value is an error, the gaps after "
         "the last end the series); \"drop\": the gaps are left out, with a warning where the time marks after "
         "one no longer hold; the indices filled or left out come with the result (\"error\", the old name of "
         "\"refuse\", is taken with a warning)"},
        {"threads", &O::threads, kFromOptions,
         "the windows (of a frame: the series) are shared among this many threads; 0, the processors the process "
         "may run on (QX_THREADS where it is set); the rows do not change"},
        {"levels", &O::levels, kFromOptions,
         "the levels of the weighted fit: \"auto\", from level " + std::to_string(kOnsetLevel) +
             " to the last level (from a finer level where fewer than 3 would be left); "
             "(j1, j2), 1 <= j1 < j2 <= levels_used; (j1, None), from j1 to the last level; the "
             "program's own slope keeps every level"},
        {"boundary", &O::boundary, kFromOptions,
         "\"exclude\": the level statistics and the weighted fit take only the coefficients whose filter "
         "support lies within the window's samples, without wrapping round its end; \"wrap\": every one over "
         "the samples, as the program does"},
        {"fit_wavelet", &O::fitWavelet, kFromOptions,
         "the wavelet the level statistics and the weighted fit decompose each window with: a code 4, 6, ..., 20 "
         "(extremal phase, code taps) or 108, ..., 120 (least asymmetric); 0, the one the entropy choice picked "
         "in the window (the program's decomposition); the program's own columns keep the entropy choice"},
        {"skip_windows", &O::skipWindows, kFromOptions,
         "the windows of the whole series left out before the rows given, at least 0: with max_windows, a piece of "
         "a long series, whose rows (time marks and indices too) are those of the whole"},
        {"max_windows", &O::maxWindows, kFromOptions,
         "at most this many rows, at least 0; 0, every window after skip_windows. A result holds about 300 to 450 bytes "
         "a window (windows of 256 to 4096): pieces of a long series take the memory of their own rows and join to "
         "the whole's"},
    };
    // Built after kLines, from it, in the same order; only a line with hasDefault gets default
    // text.
    static const std::vector<Argument> kArguments = [] {
        std::vector<Argument> all;
        for (const ArgumentLine& line : kLines)
            all.push_back({line.name, line.field, line.hasDefault ? defaultText(*line.field) : "", line.doc});
        return all;
    }();
    return kArguments;
}

// Gives the names an argument accepts as text: every name of the Gaps or Boundary table, or the
// auto name for levels. x and arguments of any other type get an empty list.
std::vector<std::string_view> choicesOf(const Argument& argument) {
    std::vector<std::string_view> names;
    if (!argument.field) return names;
    // withDefault is used only to learn the field's member type; the default value itself is
    // ignored.
    withDefault(*argument.field, [&](const auto& value) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, Gaps>)
            for (const auto& [name, v] : kGapsNames) names.push_back(name);
        else if constexpr (std::is_same_v<Value, Boundary>)
            for (const auto& [name, v] : kBoundaryNames) names.push_back(name);
        else if constexpr (std::is_same_v<Value, LevelRange>)
            names.push_back(kAutoLevelsName);  // beside the pairs of levels
        // Returns a plain 0 so every instantiation of the lambda has the same return type, which
        // std::visit requires.
        return 0;
    });
    return names;
}

// Gives an argument's default as JSON text. x and the required window give an empty string; Gaps
// and Boundary give their name in quotes, and numbers keep the text defaultText made.
std::string defaultJson(const Argument& argument) {
    if (!argument.field || argument.defaultValue.empty()) return "";
    return withDefault(*argument.field, [&](const auto& value) -> std::string {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, LevelRange>) {
            // Examples: {kAutoLevel, kLastLevel} gives the auto name in quotes, {2, kLastLevel}
            // gives [2, null], and {2, 5} gives [2, 5].
            if (value.first == kAutoLevel && value.last == kLastLevel)
                return std::string("\"").append(kAutoLevelsName).append("\"");
            return std::string("[").append(std::to_string(value.first)).append(", ")
                .append(value.last == kLastLevel ? "null" : std::to_string(value.last)).append("]");
        } else if constexpr (std::is_same_v<Value, Gaps> || std::is_same_v<Value, Boundary>)
            return std::string("\"").append(argument.defaultValue).append("\"");
        else
            return argument.defaultValue;  // a whole number, or a finite double as valueText gives it
    });
}

// kKinds must follow OptionField's order of alternatives; the static_assert checks only their
// count. An argument without a field is x, the series.
std::string_view kindName(const Argument& argument) {
    static constexpr std::array<std::string_view, 5> kKinds{"whole number", "number", "text", "text", "levels"};
    static_assert(std::variant_size_v<OptionField> == kKinds.size());
    return argument.field ? kKinds[argument.field->index()] : "series";
}

// Searches the argument table in order by exact name; an unknown name throws std::invalid_argument
// naming it.
const Argument& argumentNamed(std::string_view name) {
    const auto& all = arguments();
    const auto argument = std::find_if(all.begin(), all.end(), [&](const Argument& a) { return a.name == name; });
    if (argument == all.end()) throw std::invalid_argument("no argument is called " + std::string(name));
    return *argument;
}

// Starts from EstimateOptions' defaults and overwrites only the arguments named, in the order
// given, so a name given twice keeps its last value. The value's alternative must suit the field:
// a mismatch makes std::get throw std::bad_variant_access.
EstimateOptions optionsFrom(const std::vector<std::pair<std::string, ArgumentValue>>& values) {
    EstimateOptions o;
    for (const auto& [name, value] : values) {
        const Argument& argument = argumentNamed(name);
        // x names an argument but holds no option, so it is refused here.
        if (!argument.field) throw std::invalid_argument(name + " is not an option");
        std::visit(
            [&](auto field) {
                using Value = std::remove_reference_t<decltype(o.*field)>;
                // Gaps and Boundary take their value by name, through gapsNamed and boundaryNamed.
                if constexpr (std::is_same_v<Value, Gaps>)
                    o.*field = gapsNamed(std::get<std::string>(value));
                else if constexpr (std::is_same_v<Value, Boundary>)
                    o.*field = boundaryNamed(std::get<std::string>(value));
                else if constexpr (std::is_same_v<Value, LevelRange>) {
                    // levels takes either text, which must be exactly the auto name, or a pair of
                    // integers.
                    if (const auto* text = std::get_if<std::string>(&value)) {
                        if (*text != kAutoLevelsName)
                            throw ArgumentError("levels = '" + *text +
                                                "': levels is \"auto\", (j1, j2) or (j1, None)");
                        // The auto name becomes the same range that defaultJson turns back into
                        // the quoted auto name.
                        o.*field = LevelRange{kAutoLevel, kLastLevel};
                    } else {
                        // The pair is stored as given, without a change to either bound.
                        const auto& [first, last] = std::get<std::pair<std::int64_t, std::int64_t>>(value);
                        o.*field = LevelRange{first, last};
                    }
                } else if constexpr (std::is_same_v<Value, double>)
                    o.*field = std::get<double>(value);
                else
                    o.*field = std::get<std::int64_t>(value);
            },
            *argument.field);
    }
    return o;
}

namespace {
// Each entry names the argument, the old value and the value that replaces it; the only one mapped
// here is gaps 'error' to 'refuse'.
const std::array kOldNames{OldName{"gaps", "error", "refuse"}};
}  // namespace

std::span<const OldName> oldNames() { return kOldNames; }

// Example: ("gaps", "error") returns refuse with the text "gaps = 'error' is deprecated: it is now
// called gaps = 'refuse', the same rule"; any other pair returns nullopt.
std::optional<Renamed> renamedValue(std::string_view argument, std::string_view value) {
    for (const OldName& o : kOldNames)
        if (o.argument == argument && o.old == value)
            return Renamed{std::string(o.now), std::string(argument).append(" = '").append(o.old)
                                                   .append("' is deprecated: it is now called ").append(argument)
                                                   .append(" = '").append(o.now).append("', the same rule")};
    return std::nullopt;
}

}  // namespace api
