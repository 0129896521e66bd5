// The compiled part of the R package: the estimator library, its schema, the series reader, the
// program's row format and the kernel path, on R vectors. The R functions in R/ check the arguments' types
// and call these. No C++ exception leaves this file: every failure comes back as a one-element
// character vector of class "qx_failure" (its attribute "kind" says which failure) that the R
// side turns into an R error (an interrupt into R's interrupt condition), and the text layer runs in host mode, so nothing here ends R.
// Indices handed to R (sample numbers in messages, `segment`, `first_sample`, samples without a
// value) count from 1.
#include <Rcpp.h>

#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "api/estimate.h"
#include "api/estimate_many.h"
#include "api/gap_rules.h"
#include "api/kernel_paths.h"
#include "api/level_uncertainty.h"
#include "api/result_reader.h"
#include "api/result_rows.h"
#include "api/schema.h"
#include "api/series_reader.h"
#include "api/time_columns.h"
#include "api/host.h"

#if defined(__FAST_MATH__)
#error "quorvelantix must not be compiled with -ffast-math: its rows are defined to the bit"
#endif

namespace {

constexpr std::int64_t kRIndexBase = 1;

SEXP failure(const char* kind, const std::string& text) {
    Rcpp::CharacterVector f = Rcpp::CharacterVector::create(text);
    f.attr("kind") = kind;
    f.attr("class") = "qx_failure";
    return f;
}

// R's pending interrupt, taken without a jump across C++ frames: R_CheckUserInterrupt jumps out
// of R_ToplevelExec, which then returns FALSE (and R forgets the interrupt; the R side signals it).
void checkInterrupt(void*) { R_CheckUserInterrupt(); }
bool interruptPending() { return R_ToplevelExec(checkInterrupt, nullptr) == FALSE; }

// While the result is turned into R's values, after the library's call: an interrupt ends it as
// one during the windows does.
void stopIfInterrupted() {
    if (interruptPending()) throw api::Interrupted();
}

// Runs work() and hands back its value, or the failure it threw.
template <class Work>
SEXP guarded(Work&& work) {
    try {
        return work();
    } catch (const api::ResultRowError& e) {
        return failure("results", e.what());
    } catch (const api::ArgumentError& e) {
        return failure("argument", e.what());
    } catch (const api::Interrupted& e) {
        return failure("interrupt", e.what());
    } catch (const api::FileError& e) {
        return failure(e.number() == api::diagnostic::kFileNotFound ? "missing_file" : "file", e.what());
    } catch (const api::RunEnded& e) {
        return failure("run", e.what());
    } catch (const std::bad_alloc&) {
        return failure("memory", "not enough memory for the estimate");
    } catch (const std::exception& e) {
        return failure("internal", e.what());
    } catch (...) {
        return failure("internal", "unknown failure");
    }
}

template <class T>
Rcpp::NumericVector doubles(const std::vector<T>& values) {
    return Rcpp::NumericVector(values.begin(), values.end());
}

// A column as R holds it: 32-bit integers as integer, flags as logical, every other type as double.
template <class T>
SEXP rColumn(const std::vector<T>& values) {
    if constexpr (std::is_same_v<T, std::int32_t>)
        return Rcpp::IntegerVector(values.begin(), values.end());
    else if constexpr (std::is_same_v<T, api::Flag>)
        return Rcpp::LogicalVector(values.begin(), values.end());
    else
        return doubles(values);
}

// A rows x columns matrix, row-major in values, as an R matrix (stored by column); a column at a
// time, an interrupt heard between them (a long result's matrix takes a second to turn).
template <class T>
SEXP rMatrix(const std::vector<T>& values, int rows, int columns) {
    std::vector<T> byColumn(values.size());
    for (std::size_t j = 0; j < static_cast<std::size_t>(columns); ++j) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(rows); ++i)
            byColumn[j * static_cast<std::size_t>(rows) + i] = values[i * static_cast<std::size_t>(columns) + j];
        stopIfInterrupted();
    }
    Rcpp::RObject matrix(rColumn(byColumn));
    matrix.attr("dim") = Rcpp::Dimension(rows, columns);
    return matrix;
}

Rcpp::CharacterVector strings(const std::vector<std::string>& values) { return Rcpp::wrap(values); }

}  // namespace

// [[Rcpp::init]]
void qx_init(DllInfo* dll) {
    static_cast<void>(dll);
    api::enableHostMode();
}

// options: the arguments of qx_estimate but the series, by name, checked on the R side: whole
// numbers and numbers as one double (whole numbers within +-2^53), texts as one string. The
// ranges and the names among choices are the estimator's rules.
namespace {

api::EstimateOptions optionsOf(const Rcpp::List& options) {
    std::vector<std::pair<std::string, api::ArgumentValue>> given;
    const Rcpp::CharacterVector names = options.names();
    for (R_xlen_t k = 0; k < options.size(); ++k) {
        const std::string name(names[k]);
        const std::string_view kind = api::kindName(api::argumentNamed(name));
        if (kind == "text") {
            given.emplace_back(name, Rcpp::as<std::string>(options[k]));
        } else if (kind == "levels") {  // "auto", or a pair whose NA the package passes as 0 (kLastLevel)
            if (Rf_isString(options[k])) {
                given.emplace_back(name, Rcpp::as<std::string>(options[k]));
            } else {
                const Rcpp::NumericVector pair(options[k]);
                given.emplace_back(name, std::pair{static_cast<std::int64_t>(pair[0]), static_cast<std::int64_t>(pair[1])});
            }
        } else if (kind == "whole number") {
            given.emplace_back(name, static_cast<std::int64_t>(Rcpp::as<double>(options[k])));
        } else {
            given.emplace_back(name, Rcpp::as<double>(options[k]));
        }
    }
    api::EstimateOptions o = api::optionsFrom(given);
    o.indexBase = kRIndexBase;
    o.interrupted = interruptPending;  // asked from this thread, R's, while the workers run
    return o;
}

// progress: NULL, or an R function(done, total) called from this thread, R's, while the workers
// run. It draws a bar and nothing more: an error in it is not the estimate's, and is left aside.
void setProgress(api::EstimateOptions& o, SEXP progress) {
    if (Rf_isNull(progress)) return;
    o.progress = [progress](std::int64_t done, std::int64_t total) {
        SEXP doneValue = PROTECT(Rf_ScalarReal(static_cast<double>(done)));
        SEXP totalValue = PROTECT(Rf_ScalarReal(static_cast<double>(total)));
        SEXP call = PROTECT(Rf_lang3(progress, doneValue, totalValue));
        int failed = 0;
        R_tryEvalSilent(call, R_GlobalEnv, &failed);
        UNPROTECT(3);
    };
}

std::vector<float> floats(const Rcpp::NumericVector& x) {
    std::vector<float> samples(static_cast<std::size_t>(x.size()));
    for (R_xlen_t i = 0; i < x.size(); ++i) samples[static_cast<std::size_t>(i)] = static_cast<float>(x[i]);
    return samples;
}

Rcpp::List resultList(const api::EstimateResult& r) {
    const auto rows = static_cast<int>(r.rows());
    Rcpp::List columns;
    for (const api::Column& column : api::columns()) {
        columns.push_back(std::visit([&](auto values) { return rColumn(r.*values); }, column.values),
                          std::string(column.name));
        stopIfInterrupted();
    }
    // The windows x levels attributes as matrices (row-major in the library, by column in R).
    Rcpp::List matrices;
    for (const api::Attribute& attribute : api::attributes()) {
        if (!attribute.values) continue;
        matrices.push_back(std::visit([&](auto values) { return rMatrix(r.*values, rows, r.levelsUsed); },
                                      *attribute.values),
                           std::string(attribute.name));
    }
    return Rcpp::List::create(Rcpp::Named("levels_used") = r.levelsUsed, Rcpp::Named("columns") = columns,
                              Rcpp::Named("matrices") = matrices, Rcpp::Named("notes") = strings(r.notes),
                              Rcpp::Named("warnings") = strings(r.warnings), Rcpp::Named("filled") = doubles(r.filled),
                              Rcpp::Named("dropped") = doubles(r.dropped));
}

}  // namespace

// A sample the gap rule refused, named by its time too where the series is dated: sampleTime, an
// R function(k) (k from 0) giving its text, or NULL for the number alone.
template <class Work>
auto namingSamples(SEXP sampleTime, Work&& work) {
    try {
        return work();
    } catch (const api::SampleError& e) {
        if (Rf_isNull(sampleTime)) throw;
        const Rcpp::Function timeOf(sampleTime);
        throw api::ArgumentError(e.withTime(Rcpp::as<std::string>(timeOf(static_cast<double>(e.index())))));
    }
}

// [[Rcpp::export]]
SEXP qx_core_estimate(Rcpp::NumericVector x, Rcpp::List options, SEXP progress, SEXP sample_time) {
    return guarded([&]() -> SEXP {
        api::EstimateOptions o = optionsOf(options);
        setProgress(o, progress);
        return resultList(namingSamples(sample_time, [&] { return api::estimate(floats(x), o); }));
    });
}

// Many series (a list of double vectors, names for the messages), each as its own estimate call,
// shared among options$threads threads: a list of results. progress as for qx_core_estimate, over
// the windows of all the series.
// [[Rcpp::export]]
SEXP qx_core_estimate_many(Rcpp::List xs, std::vector<std::string> names, Rcpp::List options, SEXP progress,
                           SEXP sample_time) {
    return guarded([&]() -> SEXP {
        api::EstimateOptions o = optionsOf(options);
        setProgress(o, progress);
        std::vector<std::vector<float>> samples;
        for (R_xlen_t k = 0; k < xs.size(); ++k) samples.push_back(floats(Rcpp::NumericVector(xs[k])));
        const std::vector<std::span<const float>> series(samples.begin(), samples.end());
        Rcpp::List out;
        for (const api::EstimateResult& r : namingSamples(sample_time, [&] { return api::estimateMany(series, names, o); }))
            out.push_back(resultList(r));
        return out;
    });
}

// Why a numeric column of a frame of series looks like its times (api/time_columns.h), or NULL.
// [[Rcpp::export]]
SEXP qx_core_looks_like_times(std::string name, std::vector<double> values) {
    return guarded([&]() -> SEXP {
        const std::optional<std::string> reason = api::looksLikeTimes(name, values);
        return reason ? Rcpp::wrap(*reason) : R_NilValue;
    });
}

// gaps = "interpolate" or "drop" alone, for the shared table of cases (tests/host_cases/gaps.tsv):
// the samples the windows would run on, the 1-based indices filled and dropped, the warning.
// [[Rcpp::export]]
SEXP qx_core_apply_gaps(Rcpp::NumericVector x, std::string rule) {
    return guarded([&]() -> SEXP {
        const std::vector<float> samples(x.begin(), x.end());
        const api::GapsApplied a =
            rule == "interpolate" ? api::interpolateGaps(samples, kRIndexBase) : api::dropGaps(samples);
        const auto fromOne = [](const std::vector<std::int64_t>& k) {
            Rcpp::NumericVector v = doubles(k);
            return Rcpp::NumericVector(v + static_cast<double>(kRIndexBase));
        };
        return Rcpp::List::create(
            Rcpp::Named("samples") = doubles(a.samples), Rcpp::Named("filled") = fromOne(a.filled),
            Rcpp::Named("dropped") = fromOne(a.dropped),
            Rcpp::Named("warning") = rule == "drop" ? api::droppedWarning(a, kRIndexBase).value_or("") : "");
    });
}

// One field of every entry of a schema table, as a character vector.
template <class Entries, class Field>
Rcpp::CharacterVector textOf(const Entries& entries, Field field) {
    Rcpp::CharacterVector values;
    for (const auto& e : entries) values.push_back(std::string(field(e)));
    return values;
}

// The schema as four data frames' columns: columns (name, type, index, doc), attributes (name,
// type, shape, doc), arguments (name, kind, default, doc), host columns (name, doc).
// [[Rcpp::export]]
SEXP qx_core_schema() {
    return guarded([]() -> SEXP {
        const auto name = [](const auto& e) { return e.name; };
        const auto doc = [](const auto& e) { return e.doc; };
        const auto columns = api::columns();
        Rcpp::LogicalVector index;
        for (const api::Column& c : columns) index.push_back(c.index);
        const auto attributes = api::attributes();
        const auto& arguments = api::arguments();
        return Rcpp::List::create(
            Rcpp::Named("columns") = Rcpp::List::create(
                Rcpp::Named("name") = textOf(columns, name),
                Rcpp::Named("type") = textOf(columns, [](const api::Column& c) { return api::typeName(c.values); }),
                Rcpp::Named("index") = index, Rcpp::Named("doc") = textOf(columns, doc)),
            Rcpp::Named("attributes") = Rcpp::List::create(
                Rcpp::Named("name") = textOf(attributes, name),
                Rcpp::Named("type") = textOf(attributes, [](const api::Attribute& a) { return a.type; }),
                Rcpp::Named("shape") = textOf(attributes, [](const api::Attribute& a) { return a.shape; }),
                Rcpp::Named("doc") = textOf(attributes, doc)),
            Rcpp::Named("arguments") = Rcpp::List::create(
                Rcpp::Named("name") = textOf(arguments, name),
                Rcpp::Named("kind") = textOf(arguments, [](const api::Argument& a) { return api::kindName(a); }),
                Rcpp::Named("default") = textOf(arguments, [](const api::Argument& a) { return a.defaultValue; }),
                Rcpp::Named("doc") = textOf(arguments, doc)),
            Rcpp::Named("host_columns") = Rcpp::List::create(Rcpp::Named("name") = textOf(api::hostColumns(), name),
                                                             Rcpp::Named("doc") = textOf(api::hostColumns(), doc)),
            Rcpp::Named("host_arguments") = Rcpp::List::create(
                Rcpp::Named("name") = textOf(api::hostArguments(), name),
                Rcpp::Named("default") =
                    textOf(api::hostArguments(), [](const api::HostArgument& a) { return a.defaultValue; }),
                Rcpp::Named("doc") = textOf(api::hostArguments(), doc)));
    });
}

// list(now, warning) for a value taken under an old name, NULL for a current one.
// [[Rcpp::export]]
SEXP qx_core_renamed_value(std::string argument, std::string value) {
    return guarded([&]() -> SEXP {
        const std::optional<api::Renamed> renamed = api::renamedValue(argument, value);
        if (!renamed) return R_NilValue;
        return Rcpp::List::create(Rcpp::Named("now") = renamed->now, Rcpp::Named("warning") = renamed->warning);
    });
}

// [[Rcpp::export]]
SEXP qx_core_read_series(std::string path) {
    return guarded([&]() -> SEXP {
        api::SeriesRead r = api::readSeries(path);
        std::vector<double> noValueSamples(r.noValueSamples.begin(), r.noValueSamples.end());
        for (double& i : noValueSamples) i += kRIndexBase;
        Rcpp::RawVector stopText(r.stopText.begin(), r.stopText.end());
        return Rcpp::List::create(
            Rcpp::Named("samples") = doubles(r.samples), Rcpp::Named("reason") = api::stopReasonName(r.reason),
            Rcpp::Named("diagnostic") = r.diagnostic, Rcpp::Named("stop_line") = static_cast<double>(r.stopLine),
            Rcpp::Named("stop_text") = stopText, Rcpp::Named("line_count") = static_cast<double>(r.lineCount),
            Rcpp::Named("no_value_samples") = noValueSamples,
            Rcpp::Named("no_value_lines") = doubles(r.noValueLines));
    });
}

// The rows as the program writes them into a result file, one 55-character string each (the
// file ends each with CR LF); the rules on the columns are the library's (api/result_rows.h).
// [[Rcpp::export]]
SEXP qx_core_format_rows(Rcpp::NumericVector time, Rcpp::NumericVector spectral, Rcpp::NumericVector hurst,
                         Rcpp::NumericVector moments) {
    return guarded([&]() -> SEXP {
        const auto span = [](Rcpp::NumericVector& v) {
            return std::span<const double>(v.begin(), static_cast<std::size_t>(v.size()));
        };
        return strings(api::formatRows(span(time), span(spectral), span(hurst), span(moments), kRIndexBase));
    });
}

// A result file's bytes read back strictly (api/result_reader.h): the four columns, the values
// as the file shows them.
// [[Rcpp::export]]
SEXP qx_core_parse_rows(Rcpp::RawVector bytes, std::string path) {
    return guarded([&]() -> SEXP {
        const api::ResultRows r = api::parseResultRows(
            std::string_view(reinterpret_cast<const char*>(RAW(bytes)), static_cast<std::size_t>(bytes.size())), path);
        return Rcpp::List::create(Rcpp::Named("time") = doubles(r.time), Rcpp::Named("spectral") = doubles(r.spectral),
                                  Rcpp::Named("hurst") = doubles(r.hurst), Rcpp::Named("moments") = rColumn(r.moments));
    });
}

// [[Rcpp::export]]
SEXP qx_core_kernel_paths() {
    return guarded([]() -> SEXP { return Rcpp::wrap(api::kernelPathNames()); });
}

// [[Rcpp::export]]
SEXP qx_core_kernel_path() {
    return guarded([]() -> SEXP { return Rcpp::wrap(api::kernelPathInUse()); });
}

// [[Rcpp::export]]
SEXP qx_core_select_kernel_path(std::string name) {
    return guarded([&]() -> SEXP {
        api::selectKernelPath(name);
        return R_NilValue;
    });
}

// The half-width of the 95% intervals in standard errors, for the plots.
// [[Rcpp::export]]
double qx_core_interval_z() { return api::kIntervalZ; }
