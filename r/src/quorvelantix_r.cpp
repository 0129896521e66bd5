// The compiled part of the R package: the estimator library, the series reader, the program's
// row format and the kernel path, on R vectors. The R functions in R/ check the arguments' types
// and call these. No C++ exception leaves this file: every failure comes back as a one-element
// character vector of class "qx_failure" (its attribute "kind" says which failure) that the R
// side turns into an R error, and the text layer runs in host mode, so nothing here ends R.
// Indices handed to R (sample numbers in messages, `segment`, `first_sample`, samples without a
// value) count from 1.
#include <Rcpp.h>

#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "api/estimate.h"
#include "api/kernel_paths.h"
#include "api/series_reader.h"
#include "textio/formats.h"
#include "textio/host_mode.h"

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

// Runs work() and hands back its value, or the failure it threw.
template <class Work>
SEXP guarded(Work&& work) {
    try {
        return work();
    } catch (const api::ArgumentError& e) {
        return failure("argument", e.what());
    } catch (const api::FileError& e) {
        return failure(e.number() == 602 ? "missing_file" : "file", e.what());
    } catch (const textio::RunEnded& e) {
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

template <class T>
Rcpp::IntegerVector integers(const std::vector<T>& values) {
    return Rcpp::IntegerVector(values.begin(), values.end());
}

}  // namespace

// [[Rcpp::init]]
void qx_init(DllInfo* dll) {
    static_cast<void>(dll);
    textio::enableHostMode();
}

// The arguments are whole numbers (window, shift, order, threads) checked on the R side to lie
// within +-2^53; the ranges are the estimator's rules.
// [[Rcpp::export]]
SEXP qx_core_estimate(Rcpp::NumericVector x, double window, double shift, double t0, double dt, double order,
                      std::string gaps, double threads) {
    return guarded([&]() -> SEXP {
        api::EstimateOptions o;
        o.window = static_cast<std::int64_t>(window);
        o.shift = static_cast<std::int64_t>(shift);
        o.t0 = t0;
        o.dt = dt;
        o.order = static_cast<std::int64_t>(order);
        o.gaps = api::gapsNamed(gaps);
        o.threads = static_cast<std::int64_t>(threads);
        o.indexBase = kRIndexBase;
        std::vector<float> samples(static_cast<std::size_t>(x.size()));
        for (R_xlen_t i = 0; i < x.size(); ++i) samples[static_cast<std::size_t>(i)] = static_cast<float>(x[i]);
        const api::EstimateResult r = api::estimate(samples, o);

        const auto rows = static_cast<int>(r.rows());
        Rcpp::NumericMatrix energy(rows, r.levels);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < r.levels; ++j)
                energy(i, j) = r.levelLog2Energy[static_cast<std::size_t>(i) * r.levels + j];
        return Rcpp::List::create(
            Rcpp::Named("levels") = r.levels, Rcpp::Named("time") = doubles(r.time),
            Rcpp::Named("spectral") = doubles(r.spectral), Rcpp::Named("hurst") = doubles(r.hurst),
            Rcpp::Named("moments") = integers(r.moments), Rcpp::Named("time_exact") = doubles(r.timeExact),
            Rcpp::Named("wavelet") = integers(r.wavelet), Rcpp::Named("wavelet_used") = integers(r.decomposition),
            Rcpp::Named("level_log2_energy") = energy, Rcpp::Named("slope_stderr") = doubles(r.slopeStderr),
            Rcpp::Named("r2") = doubles(r.r2), Rcpp::Named("segment") = doubles(r.segment),
            Rcpp::Named("first_sample") = doubles(r.firstSample));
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
// file ends each with CR LF). The columns are of equal length, moments whole and not NA.
// [[Rcpp::export]]
SEXP qx_core_format_rows(Rcpp::NumericVector time, Rcpp::NumericVector spectral, Rcpp::NumericVector hurst,
                         Rcpp::NumericVector moments) {
    return guarded([&]() -> SEXP {
        Rcpp::CharacterVector rows(time.size());
        for (R_xlen_t i = 0; i < time.size(); ++i)
            rows[i] = textio::resultRowText(static_cast<float>(time[i]), static_cast<float>(spectral[i]),
                                            static_cast<float>(hurst[i]), static_cast<std::int32_t>(moments[i]));
        return rows;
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
