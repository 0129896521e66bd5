// The compiled part of the Python module: the estimator library, the series reader, the
// program's row format and the kernel path, on numpy arrays. The work runs without the GIL.
// Every failure becomes a Python exception: ArgumentError -> ValueError, no memory ->
// MemoryError, a series file that cannot be opened -> FileNotFoundError or OSError; the
// text layer runs in host mode, so nothing here ends the interpreter.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "api/estimate.h"
#include "api/kernel_paths.h"
#include "api/answers_reader.h"
#include "api/series_reader.h"
#include "driver/estimator.h"
#include "driver/result_path.h"
#include "driver/run_parameters.h"
#include "driver/window_estimate.h"
#include "textio/diagnostic_numbers.h"
#include "textio/formats.h"
#include "textio/host_mode.h"

namespace py = pybind11;

namespace {

// A vector handed to numpy without a copy: the array owns it.
template <class T>
py::array_t<T> toArray(std::vector<T>&& values, std::vector<py::ssize_t> shape = {}) {
    auto* owned = new std::vector<T>(std::move(values));
    py::capsule release(owned, [](void* p) { delete static_cast<std::vector<T>*>(p); });
    if (shape.empty()) shape = {static_cast<py::ssize_t>(owned->size())};
    return py::array_t<T>(shape, owned->data(), release);
}

using FloatArray = py::array_t<float, py::array::c_style | py::array::forcecast>;

py::dict estimate(FloatArray x, std::int64_t window, std::int64_t shift, double t0, double dt, std::int64_t order,
                  const std::string& gaps, std::int64_t threads) {
    if (x.ndim() != 1) throw api::ArgumentError("x has " + std::to_string(x.ndim()) + " dimensions: a series is 1-D");
    api::EstimateOptions o;
    o.window = window;
    o.shift = shift;
    o.t0 = t0;
    o.dt = dt;
    o.order = order;
    o.gaps = api::gapsNamed(gaps);
    o.threads = threads;
    const std::span<const float> samples(x.data(), static_cast<std::size_t>(x.size()));
    api::EstimateResult r;
    {
        const py::gil_scoped_release released;
        r = api::estimate(samples, o);
    }
    const auto rows = static_cast<py::ssize_t>(r.rows());
    py::dict d;
    d["levels"] = r.levels;
    d["time"] = toArray(std::move(r.time));
    d["spectral"] = toArray(std::move(r.spectral));
    d["hurst"] = toArray(std::move(r.hurst));
    d["moments"] = toArray(std::move(r.moments));
    d["time_exact"] = toArray(std::move(r.timeExact));
    d["wavelet"] = toArray(std::move(r.wavelet));
    d["wavelet_used"] = toArray(std::move(r.decomposition));
    d["level_log2_energy"] = toArray(std::move(r.levelLog2Energy), {rows, static_cast<py::ssize_t>(r.levels)});
    d["slope_stderr"] = toArray(std::move(r.slopeStderr));
    d["r2"] = toArray(std::move(r.r2));
    d["segment"] = toArray(std::move(r.segment));
    d["first_sample"] = toArray(std::move(r.firstSample));
    return d;
}

py::dict readSeries(const std::string& path) {
    api::SeriesRead r;
    {
        const py::gil_scoped_release released;
        r = api::readSeries(path);
    }
    py::dict d;
    d["samples"] = toArray(std::move(r.samples));
    d["reason"] = api::stopReasonName(r.reason);
    d["diagnostic"] = r.diagnostic;
    d["stop_line"] = r.stopLine;
    d["stop_text"] = py::bytes(r.stopText);
    d["line_count"] = r.lineCount;
    d["no_value_samples"] = toArray(std::move(r.noValueSamples));
    d["no_value_lines"] = toArray(std::move(r.noValueLines));
    return d;
}

py::dict readAnswers(const std::string& path) {
    api::AnswersRead r;
    {
        const py::gil_scoped_release released;
        r = api::readAnswers(path);
    }
    py::dict d;
    d["window"] = r.params.windowLength;
    d["shift"] = r.params.windowShift;
    d["tini"] = r.params.Tini;
    d["tstep"] = r.params.Tstep;
    d["order"] = r.params.trendOrder;
    d["questions"] = r.questions;
    d["at"] = r.at;
    d["end_offset"] = r.endOffset;
    d["ended"] = r.ended;
    return d;
}

// The rows as the program writes them into a result file: 55 characters and CR LF each.
py::bytes formatRows(FloatArray time, FloatArray spectral, FloatArray hurst,
                     py::array_t<std::int32_t, py::array::c_style | py::array::forcecast> moments) {
    const py::ssize_t n = time.size();
    if (spectral.size() != n || hurst.size() != n || moments.size() != n)
        throw api::ArgumentError("the four columns have different lengths");
    std::string text;
    text.reserve(static_cast<std::size_t>(n) * 57);
    for (py::ssize_t i = 0; i < n; ++i) {
        text += textio::resultRowText(time.data()[i], spectral.data()[i], hurst.data()[i], moments.data()[i]);
        text += "\r\n";
    }
    return py::bytes(text);
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "Compiled core of quorvelantix; use the functions of the quorvelantix package.";
    textio::enableHostMode();

    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const api::FileError& e) {
            PyErr_SetString(e.number() == textio::diagnostic::kFileNotFound ? PyExc_FileNotFoundError : PyExc_OSError, e.what());
        } catch (const textio::RunEnded& e) {
            PyErr_SetString(PyExc_RuntimeError, e.what());
        }
    });

    m.def("estimate", &estimate, py::arg("x"), py::arg("window"), py::arg("shift"), py::arg("t0"), py::arg("dt"),
          py::arg("order"), py::arg("gaps"), py::arg("threads"),
          "The columns of quorvelantix.estimate as a dict of numpy arrays (runs without the GIL).");
    m.def("read_series", &readSeries, py::arg("path"),
          "A series file read by the program's reader: samples and where and why the reading stopped.");
    m.def("read_answers", &readAnswers, py::arg("path"),
          "A file of answers read by the program's dialogue: the questions put and the values it runs with.");
    m.def("format_rows", &formatRows, py::arg("time"), py::arg("spectral"), py::arg("hurst"), py::arg("moments"),
          "The program's result rows of the four columns, CR LF each, as bytes.");
    m.def("result_row_length", [] { return textio::resultRowText(0.0f, 0.0f, 0.0f, 0).size(); },
          "Characters of a result row, line end excluded.");
    m.def("list_entry_width", [] { return textio::kListEntryWidth; },
          "Characters of a list line that make its entry.");
    // The program's rules, from their homes in driver/, for the companion tools (tools/) that
    // check a working directory before a run: they take them from here and restate none.
    m.attr("shortest_window") = kShortestWindow;
    m.attr("longest_window") = kLongestWindow;
    m.attr("lowest_order") = kLowestOrder;
    m.attr("highest_order") = kHighestOrder;
    m.def("window_count", [](std::int32_t window, std::int32_t shift, std::int32_t samples) {
        if (window < 1 || shift < 1) throw api::ArgumentError("window and shift are 1 or more");
        return std::max(windowCount(RunParameters{.windowLength = window, .windowShift = shift}, samples), 0);
    }, py::arg("window"), py::arg("shift"), py::arg("samples"),
          "The windows the program analyses in a series of that many samples (0: none).");
    m.def("time_mark", [](std::int32_t sample, float tini, float tstep) { return timeMark(sample, 0, tini, tstep); },
          py::arg("sample"), py::arg("tini"), py::arg("tstep"),
          "The time mark of sample 1, 2, ... as the program computes it (in float).");
    m.def("result_path", [](const std::string& directory, const std::string& entry) {
        return py::bytes(resultPath(directory, entry));
    }, py::arg("directory"), py::arg("entry"),
          "The path of an entry's result file below a working directory (\"\": relative), as bytes.");
    m.def("kernel_paths", &api::kernelPathNames, "The kernel paths this processor runs.");
    m.def("kernel_path", &api::kernelPathInUse, "The kernel path in use.");
    m.def("select_kernel_path", &api::selectKernelPath, py::arg("name"),
          "Use the named kernel path; the results do not change.");
}
