// The compiled part of the Python module: the estimator library, its schema, the series reader,
// the program's row format and the kernel path, on numpy arrays. The work runs without the GIL;
// the calling thread runs Python's signal handlers meanwhile (Ctrl-C raises KeyboardInterrupt).
// Every failure becomes a Python exception: ArgumentError and ResultRowError -> ValueError, no
// memory -> MemoryError, a file that cannot be opened or read -> FileNotFoundError or OSError
// with errno and filename; the text layer runs in host mode, so nothing here ends the interpreter.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "api/answers_reader.h"
#include "api/estimate.h"
#include "api/estimate_many.h"
#include "api/gap_rules.h"
#include "api/kernel_paths.h"
#include "api/level_uncertainty.h"
#include "api/result_reader.h"
#include "api/result_rows.h"
#include "api/schema.h"
#include "api/series_reader.h"
#include "api/host.h"
#include "api/program_rules.h"
#include "api/time_columns.h"

namespace py = pybind11;

namespace {

// A vector handed to numpy without a copy: the array owns it. Flags (one byte, 0 or 1) become
// numpy's bool.
template <class T>
py::array toArray(std::vector<T>&& values, std::vector<py::ssize_t> shape = {}) {
    auto* owned = new std::vector<T>(std::move(values));
    py::capsule release(owned, [](void* p) { delete static_cast<std::vector<T>*>(p); });
    if (shape.empty()) shape = {static_cast<py::ssize_t>(owned->size())};
    const py::dtype type = std::is_same_v<T, api::Flag> ? py::dtype("bool") : py::dtype::of<T>();
    return py::array(type, shape, {}, owned->data(), release);
}

using FloatArray = py::array_t<float, py::array::c_style | py::array::forcecast>;

py::str text(std::string_view s) { return py::str(s.data(), s.size()); }

// options: the arguments of estimate but the series, by name, each converted to its kind (an
// int, a float or a str) by the package. Ctrl-C: Python's signal handlers run from this thread
// while the workers do the rows; a handler's exception (KeyboardInterrupt) stops them.
api::EstimateOptions optionsOf(const py::dict& options) {
    std::vector<std::pair<std::string, api::ArgumentValue>> given;
    for (const auto& [name, value] : options) {
        api::ArgumentValue v;
        if (py::isinstance<py::str>(value))
            v = value.cast<std::string>();
        else if (py::isinstance<py::tuple>(value))  // levels: the package gives None as kLastLevel
            v = value.cast<std::pair<std::int64_t, std::int64_t>>();
        else if (py::isinstance<py::float_>(value))
            v = value.cast<double>();
        else
            v = value.cast<std::int64_t>();
        given.emplace_back(name.cast<std::string>(), std::move(v));
    }
    api::EstimateOptions o = api::optionsFrom(given);
    o.interrupted = [] {
        const py::gil_scoped_acquire held;
        return PyErr_CheckSignals() != 0;
    };
    return o;
}

// progress: None, or a callable given (done, total) windows, called from this thread with the
// GIL held while the workers run. The handle is borrowed: the caller holds the callable for the
// call (the options are copied without the GIL, so they hold no reference of their own).
void setProgress(api::EstimateOptions& o, py::handle progress) {
    if (progress.is_none()) return;
    o.progress = [progress](std::int64_t done, std::int64_t total) {
        const py::gil_scoped_acquire held;
        progress(done, total);
    };
}

// The library's work without the GIL; an interrupt raises the handler's exception once the
// workers have stopped.
template <class Work>
auto withoutGil(Work&& work) {
    try {
        const py::gil_scoped_release released;
        return work();
    } catch (const api::Interrupted&) {
        if (!PyErr_Occurred()) PyErr_SetNone(PyExc_KeyboardInterrupt);
        throw py::error_already_set();
    }
}

// A sample the gap rule refused, named by its time too where the series is dated: sampleTime(k),
// k from 0, gives its text (None: the number alone). Called with the GIL held.
template <class Work>
auto namingSamples(const py::object& sampleTime, Work&& work) {
    try {
        return work();
    } catch (const api::SampleError& e) {
        if (sampleTime.is_none()) throw;
        throw api::ArgumentError(e.withTime(py::str(sampleTime(e.index())).cast<std::string>()));
    }
}

std::span<const float> samplesOf(const FloatArray& x) {
    if (x.ndim() != 1) throw api::ArgumentError("x has " + std::to_string(x.ndim()) + " dimensions: a series is 1-D");
    return {x.data(), static_cast<std::size_t>(x.size())};
}

py::dict resultDict(api::EstimateResult&& r) {
    const auto rows = static_cast<py::ssize_t>(r.rows());
    py::dict d;
    d["levels_used"] = r.levelsUsed;
    d["warnings"] = r.warnings;
    d["filled"] = toArray(std::move(r.filled));
    d["dropped"] = toArray(std::move(r.dropped));
    for (const api::Column& column : api::columns())
        d[text(column.name)] =
            std::visit([&](auto values) -> py::object { return toArray(std::move(r.*values)); }, column.values);
    for (const api::Attribute& attribute : api::attributes())
        if (attribute.values)
            d[text(attribute.name)] = std::visit(
                [&](auto values) -> py::object {
                    return toArray(std::move(r.*values), {rows, static_cast<py::ssize_t>(r.levelsUsed)});
                },
                *attribute.values);
    d["notes"] = r.notes;
    return d;
}

py::dict estimate(FloatArray x, const py::dict& options, const py::object& progress, const py::object& sampleTime) {
    const std::span<const float> samples = samplesOf(x);
    api::EstimateOptions o = optionsOf(options);
    setProgress(o, progress);
    return resultDict(namingSamples(sampleTime, [&] { return withoutGil([&] { return api::estimate(samples, o); }); }));
}

// Many series, each as its own estimate call, shared among options["threads"] threads.
py::list estimateMany(const std::vector<FloatArray>& xs, const std::vector<std::string>& names,
                      const py::dict& options, const py::object& progress, const py::object& sampleTime) {
    std::vector<std::span<const float>> series;
    for (const FloatArray& x : xs) series.push_back(samplesOf(x));
    api::EstimateOptions o = optionsOf(options);
    setProgress(o, progress);
    std::vector<api::EstimateResult> results =
        namingSamples(sampleTime, [&] { return withoutGil([&] { return api::estimateMany(series, names, o); }); });
    py::list out;
    for (api::EstimateResult& r : results) out.append(resultDict(std::move(r)));
    return out;
}

// gaps="interpolate" or "drop" alone, for the shared table of cases (tests/host_cases/gaps.tsv):
// the samples the windows would run on, the indices filled and dropped, the warning ("" none).
py::dict applyGaps(FloatArray x, const std::string& rule) {
    const std::span<const float> samples(x.data(), static_cast<std::size_t>(x.size()));
    const api::GapsApplied a = rule == "interpolate" ? api::interpolateGaps(samples, 0) : api::dropGaps(samples);
    py::dict d;
    d["samples"] = toArray(std::vector<float>(a.samples));
    d["filled"] = toArray(std::vector<std::int64_t>(a.filled));
    d["dropped"] = toArray(std::vector<std::int64_t>(a.dropped));
    d["warning"] = rule == "drop" ? api::droppedWarning(a, 0).value_or("") : "";
    return d;
}

// The schema as plain values: columns (name, type, index, doc), attributes (name, type, shape,
// doc), arguments (name, kind, default, doc), host columns (name, doc), host arguments (name,
// default, doc).
py::dict schema() {
    py::list columns, attributes, arguments;
    for (const api::Column& c : api::columns())
        columns.append(py::make_tuple(text(c.name), text(api::typeName(c.values)), c.index, text(c.doc)));
    for (const api::Attribute& a : api::attributes())
        attributes.append(py::make_tuple(text(a.name), text(a.type), text(a.shape), text(a.doc)));
    for (const api::Argument& a : api::arguments())
        arguments.append(py::make_tuple(a.name, text(api::kindName(a)), a.defaultValue, a.doc));
    py::list hostColumns;
    for (const api::HostColumn& c : api::hostColumns()) hostColumns.append(py::make_tuple(text(c.name), text(c.doc)));
    py::list hostArguments;
    for (const api::HostArgument& a : api::hostArguments())
        hostArguments.append(py::make_tuple(text(a.name), text(a.defaultValue), text(a.doc)));
    py::dict d;
    d["host_columns"] = hostColumns;
    d["host_arguments"] = hostArguments;
    d["columns"] = columns;
    d["attributes"] = attributes;
    d["arguments"] = arguments;
    return d;
}

// (current name, warning) for an old value of an argument, None for a current one.
py::object renamedValue(const std::string& argument, const std::string& value) {
    const std::optional<api::Renamed> renamed = api::renamedValue(argument, value);
    if (!renamed) return py::none();
    return py::make_tuple(renamed->now, renamed->warning);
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
    d["t0"] = r.params.Tini;
    d["dt"] = r.params.Tstep;
    d["order"] = r.params.trendOrder;
    d["questions"] = r.questions;
    d["at"] = r.at;
    d["end_offset"] = r.endOffset;
    d["ended"] = r.ended;
    return d;
}

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

std::span<const double> values(const DoubleArray& a) { return {a.data(), static_cast<std::size_t>(a.size())}; }

// The rows as the program writes them into a result file: 55 characters and CR LF each.
py::bytes formatRows(DoubleArray time, DoubleArray spectral, DoubleArray hurst, DoubleArray moments) {
    std::string rows;
    for (const std::string& row : api::formatRows(values(time), values(spectral), values(hurst), values(moments), 0)) {
        rows += row;
        rows += "\r\n";
    }
    return py::bytes(rows);
}

// A result file's bytes read back: the four columns (time, spectral, hurst in double, moments);
// ResultRowError -> ValueError.
py::dict parseRows(const py::bytes& data, const std::string& path) {
    const std::string_view bytes = data;
    api::ResultRows r;
    {
        const py::gil_scoped_release released;
        r = api::parseResultRows(bytes, path);
    }
    py::dict d;
    d["time"] = toArray(std::move(r.time));
    d["spectral"] = toArray(std::move(r.spectral));
    d["hurst"] = toArray(std::move(r.hurst));
    d["moments"] = toArray(std::move(r.moments));
    return d;
}

// A FileError as Python's OSError of the matching kind, with errno, strerror and filename.
void raiseFileError(const api::FileError& e) {
    int number = EIO;
    PyObject* kind = PyExc_OSError;
    switch (e.number()) {
        case api::diagnostic::kFileNotFound: number = ENOENT, kind = PyExc_FileNotFoundError; break;
        case api::diagnostic::kAccessDenied: number = EACCES, kind = PyExc_PermissionError; break;
        case api::diagnostic::kBadFileName: number = EINVAL; break;
        case api::diagnostic::kTooManyOpenFiles: number = EMFILE; break;
        default: break;
    }
    // As open() raises it: str(error) is "[Errno N] <action>: <reason>: '<path>'".
    const py::object error = py::reinterpret_borrow<py::object>(kind)(number, e.textWithoutPath(), e.path());
    PyErr_SetObject(kind, error.ptr());
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "Compiled core of quorvelantix; use the functions of the quorvelantix package.";
    api::enableHostMode();

    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const api::FileError& e) {
            raiseFileError(e);
        } catch (const api::RunEnded& e) {
            PyErr_SetString(PyExc_RuntimeError, e.what());
        }
    });

    m.def("estimate", &estimate, py::arg("x"), py::arg("options"), py::arg("progress") = py::none(),
          py::arg("sample_time") = py::none(),
          "The columns of quorvelantix.estimate as a dict of numpy arrays (runs without the GIL); options by "
          "the names of the schema's arguments; progress(done, total) called while the windows run; "
          "sample_time(k) the text of sample k's time (from 0), for a message about it.");
    m.def("read_series", &readSeries, py::arg("path"),
          "A series file read by the program's reader: samples and where and why the reading stopped.");
    m.def("read_answers", &readAnswers, py::arg("path"),
          "A file of answers read by the program's dialogue: the questions put and the values it runs with.");
    m.def("format_rows", &formatRows, py::arg("time"), py::arg("spectral"), py::arg("hurst"), py::arg("moments"),
          "The program's result rows of the four columns, CR LF each, as bytes.");
    m.def("parse_rows", &parseRows, py::arg("data"), py::arg("path"),
          "A result file's bytes read back strictly as four columns; ValueError names the line.");
    m.def("result_row_length", &api::resultRowLength, "Characters of a result row, line end excluded.");
    m.def("estimate_many", &estimateMany, py::arg("xs"), py::arg("names"), py::arg("options"),
          py::arg("progress") = py::none(), py::arg("sample_time") = py::none(),
          "estimate of each series (a list of float32 arrays, names for the messages), shared among threads; "
          "progress(done, total) and sample_time(k) as for estimate, the windows of all the series.");
    m.def("looks_like_times",
          [](const std::string& name, const std::vector<double>& values) { return api::looksLikeTimes(name, values); },
          py::arg("name"), py::arg("values"),
          "Why a numeric column of a frame of series looks like its times, or None.");
    m.def("apply_gaps", &applyGaps, py::arg("x"), py::arg("rule"),
          "gaps=\"interpolate\" or \"drop\" alone: samples, filled, dropped, warning.");
    m.def("schema", &schema, "The estimate's columns, attributes and arguments (name, type, doc).");
    m.def("renamed_value", &renamedValue, py::arg("argument"), py::arg("value"),
          "(current name, warning) for a value taken under an old name, else None.");
    m.attr("VERSION") = QX_VERSION;
    m.attr("INTERVAL_Z") = api::kIntervalZ;
    m.attr("WINDOW_MIN") = api::kWindowMin;
    m.attr("WINDOW_MAX") = api::kWindowMax;
    m.attr("ORDER_MIN") = api::kOrderMin;
    m.attr("ORDER_MAX") = api::kOrderMax;
    m.def("window_count", &api::windowCount, py::arg("length"), py::arg("window"), py::arg("shift"),
          "Windows that fit in a series of that length, as the program counts them.");
    m.def("time_mark",
          [](std::int32_t sample, double t0, double dt) {
              return api::timeMark(sample, static_cast<float>(t0), static_cast<float>(dt));
          },
          py::arg("sample"), py::arg("t0"), py::arg("dt"),
          "The program's time mark of a sample numbered from 1, on the float32 values of t0 and dt.");
    m.def("list_entry_width", [] { return api::kListEntryWidth; },
          "Characters of a list line that make its entry.");
    // The result file's path, from its one home, for the companion tools (tools/).
    m.def("result_path", [](const std::string& directory, const std::string& entry) {
        return py::bytes(api::resultPath(directory, entry));
    }, py::arg("directory"), py::arg("entry"),
          "The path of an entry's result file below a working directory (\"\": relative), as bytes.");
    m.def("kernel_paths", &api::kernelPathNames, "The kernel paths this processor runs.");
    m.def("kernel_path", &api::kernelPathInUse, "The kernel path in use.");
    m.def("select_kernel_path", &api::selectKernelPath, py::arg("name"),
          "Use the named kernel path; the results do not change.");
}
