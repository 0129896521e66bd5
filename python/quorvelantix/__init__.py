"""Moving-window wavelet estimation of spectral and Hurst exponents.

The same routines as the quorvelantix program: for the same float32 samples and answers,
``estimate`` gives the rows of the program's result file bit for bit, and more about each
window beside them.

    estimate(x, window, shift=1, t0=0.0, dt=1.0, order=1, gaps="refuse", threads=0,
             levels="auto", boundary="exclude", fit_wavelet=4, progress=None) -> Estimate
                                        (a DataFrame of many series -> one DataFrame)
    read_series(path) -> SeriesFile     a series file read by the program's reader
    read_answers(path) -> AnswersFile   a file of answers read by the program's dialogue
    read_results(path) -> DataFrame     a result file of the program, checked line by line
    format_rows(time, spectral, hurst, moments) -> str   the program's result rows
    kernel_paths(), kernel_path(), select_kernel_path(name)   the instruction set in use
    COLUMNS, ATTRIBUTES, ARGUMENTS      the estimate's schema: names, types and meanings
    layout                              the result file's folder, names and fields

Examples
--------
>>> import quorvelantix as qx
>>> s = qx.read_series("examples/treering/tree_ring_widths_methuselah_walk.txt")
>>> r = qx.estimate(s.samples, window=256, shift=16, t0=-6000, dt=1, order=1)
>>> r.to_frame()[["time", "spectral", "hurst", "moments"]].head(2)
     time  spectral     hurst  moments
0 -5745.0  0.421232 -0.289384        7
1 -5729.0 -0.451105 -0.725553        8
"""

from __future__ import annotations

from . import _core, layout, tabletimes
from ._arguments import ArgumentTypeError
from ._estimation import estimate
from ._files import AnswersFile, SeriesFile, format_rows, read_answers, read_results, read_series
from ._result import Estimate
from ._rules import (LIST_ENTRY_WIDTH, kernel_path, kernel_paths, result_path, select_kernel_path, time_mark,
                     window_count)
from ._schema import (ARGUMENTS, ATTRIBUTES, COLUMNS, HOST_ARGUMENTS, HOST_COLUMNS, ORDER_MAX, ORDER_MIN, WINDOW_MAX,
                      WINDOW_MIN, Argument, Attribute, Column, HostArgument, HostColumn)

# The package is split by subject: the result object (_result), estimate and the conversion of
# its arguments and series (_estimation, _arguments, _series), the figures (_plotting), the
# progress bar (_progress), the program's files (_files) and rules (_rules), the schema
# (_schema); this file hands their public names on.
__all__ = ["Estimate", "SeriesFile", "AnswersFile", "ArgumentTypeError", "estimate", "read_series", "read_answers",
           "read_results", "format_rows", "kernel_paths", "kernel_path", "select_kernel_path",
           "window_count", "time_mark", "result_path", "LIST_ENTRY_WIDTH", "WINDOW_MIN", "WINDOW_MAX", "ORDER_MIN", "ORDER_MAX",
           "COLUMNS", "ATTRIBUTES", "ARGUMENTS", "HOST_COLUMNS", "HOST_ARGUMENTS", "__version__"]

__version__: str = _core.VERSION
