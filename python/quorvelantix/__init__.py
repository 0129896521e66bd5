"""Moving-window wavelet estimation of spectral and Hurst exponents.

The same routines as the quorvelantix program: for the same float32 samples and answers,
``estimate`` gives the rows of the program's result file bit for bit, and more about each
window beside them.

    estimate(x, window, shift=1, t0=0.0, dt=1.0, order=1, gaps="error", threads=1) -> Estimate
    read_series(path) -> SeriesFile     a series file read by the program's reader
    read_results(path) -> DataFrame     a result file of the program, checked line by line
    format_rows(time, spectral, hurst, moments) -> str   the program's result rows
    kernel_paths(), kernel_path(), select_kernel_path(name)   the instruction set in use
    layout                              the result file's folder, names and fields

Example:

    >>> import quorvelantix as qx
    >>> s = qx.read_series("examples/treering/tree_ring_widths_methuselah_walk.txt")
    >>> r = qx.estimate(s.samples, window=256, shift=16, t0=-6000, dt=1, order=1)
    >>> r.to_frame().head()
"""

from __future__ import annotations

import operator
from dataclasses import dataclass

import numpy as np

from . import _core, layout

__all__ = ["Estimate", "SeriesFile", "AnswersFile", "estimate", "read_series", "read_answers", "read_results",
           "format_rows",
           "kernel_paths", "kernel_path", "select_kernel_path"]

_COLUMNS = ("time", "spectral", "hurst", "moments", "time_exact", "wavelet", "wavelet_used",
            "slope_stderr", "r2", "segment", "first_sample")


class Estimate:
    """The rows of one series, one entry per window, as numpy columns.

    time, spectral, hurst, moments -- the program's four result columns (float32, int32), bit
        for bit as in its result file for the same samples and answers.
    time_exact -- t0 + (index of the window's last sample - 1) * dt in double precision.
    wavelet -- the code the best-wavelet choice returned (2, 4..20, 108..120);
    wavelet_used -- the code the window was decomposed with (4 where Haar, code 2, won).
    level_log2_energy -- windows x levels: log2 of the mean squared detail coefficients of
        levels 1..levels (1 the finest), the values the slope is fitted to.
    levels_used -- the number of levels, the same for every window.
    slope_stderr, r2 -- additions of this module: the standard error of the slope and the
        coefficient of determination of the least-squares line over the levels, in double.
    segment -- the run of finite samples a window lies in (0 without gaps).
    first_sample -- index of the window's first sample in the whole series.
    """

    def __init__(self, columns: dict):
        self.levels_used: int = int(columns["levels"])
        self.level_log2_energy: np.ndarray = columns["level_log2_energy"]
        for name in _COLUMNS:
            setattr(self, name, columns[name])

    def __len__(self) -> int:
        return len(self.time)

    def to_frame(self):
        """The rows as a pandas DataFrame: the columns above, then one column per level
        (``log2_energy_1`` .. ``log2_energy_<levels_used>``)."""
        import pandas as pd

        frame = pd.DataFrame({name: getattr(self, name) for name in _COLUMNS})
        for j in range(self.levels_used):
            frame[f"log2_energy_{j + 1}"] = self.level_log2_energy[:, j]
        return frame

    def rows_text(self) -> str:
        """The rows exactly as the program writes them into a result file (CR LF line ends)."""
        return format_rows(self.time, self.spectral, self.hurst, self.moments)

    def __repr__(self) -> str:
        return f"<quorvelantix.Estimate: {len(self)} windows, {self.levels_used} levels>"


def estimate(x, window: int, shift: int = 1, t0: float = 0.0, dt: float = 1.0, order: int = 1,
             gaps: str = "error", threads: int = 1) -> Estimate:
    """Estimate the spectral and Hurst exponents in windows sliding along a series.

    x -- a 1-D sequence of numbers (numpy array, list, pandas Series), taken as float32.
    window -- samples per window, 64 .. 2**30; shift -- samples the window moves, 1 .. window;
    t0, dt -- time mark of the first sample and time between samples (dt > 0); the rows use
        their float32 values, as the program does; order -- polynomial trend order, 1 .. 10.
    gaps -- "error": a non-finite sample raises ValueError with its index; "split": each run of
        finite samples is analysed on its own, rows in order, with their ``segment``.
    threads -- the windows are shared among this many threads; the rows do not change.

    Arguments are checked, not clamped: a value the program's dialogue would change raises
    ValueError naming the argument, the value and the rule. The GIL is released while the
    windows run. Returns an Estimate.
    """
    samples = np.asarray(x)
    if samples.dtype == object or samples.dtype.kind not in "iuf":
        raise ValueError(f"x holds {samples.dtype} values: a series holds numbers")
    with np.errstate(over="ignore"):  # a value beyond the float32 range is infinite, so refused
        samples = samples.astype(np.float32, copy=False)
    return Estimate(_core.estimate(samples, _whole("window", window), _whole("shift", shift), float(t0),
                                   float(dt), _whole("order", order), str(gaps), _whole("threads", threads)))


def _whole(name, value):
    """value as an int when it is a whole number (an int, a numpy integer, or a float such as
    256.0); ValueError otherwise, so that 64.5 or True is not silently read as 64 or 1."""
    if not isinstance(value, bool) and not isinstance(value, np.bool_):
        try:
            return operator.index(value)
        except TypeError:
            if isinstance(value, (float, np.floating)) and float(value).is_integer():
                return int(value)
    raise ValueError(f"{name} = {value!r}: {name} is a whole number")


@dataclass(frozen=True)
class SeriesFile:
    """A series file as the program reads it.

    samples -- the float32 values the program analyses (NaN where a line gave no value).
    reason -- why the reading stopped: "end of file", "end mark" (a line holding only byte
        26 before the end), "not a number" (a line that does not read as a number) or
        "sample limit" (2**31 - 1 samples).
    stop_line, stop_text -- the 1-based line where it stopped and that line's bytes (0 and b""
        at the end of the file); line_count -- lines in the file.
    no_value_samples, no_value_lines -- samples whose line gave no value (a lone comma or
        slash): the program keeps the window position's earlier value there.
    """

    path: str
    samples: np.ndarray
    reason: str
    stop_line: int
    stop_text: bytes
    line_count: int
    no_value_samples: np.ndarray
    no_value_lines: np.ndarray

    @property
    def complete(self) -> bool:
        """True when the program reads every line of the file."""
        return self.reason == "end of file"


def read_series(path) -> SeriesFile:
    """Read a series file with the program's own reader. Raises FileNotFoundError for a
    missing file (where the program would create it empty) and OSError when it cannot be read."""
    d = _core.read_series(str(path))
    return SeriesFile(str(path), d["samples"], d["reason"], int(d["stop_line"]), d["stop_text"],
                      int(d["line_count"]), d["no_value_samples"], d["no_value_lines"])


@dataclass(frozen=True)
class AnswersFile:
    """A file of answers as the program's dialogue reads it on standard input.

    window, shift, tini, tstep, order -- the values the program runs with (bounds applied;
        tini and tstep are float32 values held in Python floats).
    questions -- each question put (1 window, 2 shift, 3 "Tini, Tstep", 4 order), in order,
        once per time it is asked: a question that appears twice had a bad answer.
    at -- the byte offset of the line the read after each question starts at; end_offset --
        the offset after the last read. ended -- the file ended before the fourth answer
        (the program ends with diagnostic 24 then).
    """

    path: str
    window: int
    shift: int
    tini: float
    tstep: float
    order: int
    questions: tuple
    at: tuple
    end_offset: int
    ended: bool


def read_answers(path) -> AnswersFile:
    """Read a file of the four answers with the program's own dialogue. Raises
    FileNotFoundError for a missing file and OSError when it cannot be read."""
    d = _core.read_answers(str(path))
    return AnswersFile(str(path), int(d["window"]), int(d["shift"]), float(d["tini"]), float(d["tstep"]),
                       int(d["order"]), tuple(d["questions"]), tuple(d["at"]), int(d["end_offset"]),
                       bool(d["ended"]))


def read_results(path):
    """Read a result file of the program into a pandas DataFrame with the columns time,
    spectral, hurst (float32) and moments (int32), one row per line.

    Strict: every line must be a result row (55 characters in the program's fields; NaN,
    Infinity and -Infinity read as floats; CR LF, LF alone and a last line without a line end
    are accepted). The first line that is not raises ValueError naming the file, the line and
    the field, what was expected there and what was found, such as
    "run/Quorvelantix/Quorvelantix_a.dat, line 3: columns 16-30 (spectral exponent): expected
    a number, NaN, Infinity or -Infinity right-aligned in 15 characters, found '   0.42x'".
    The values are those the file shows (6 significant digits), as float32.
    """
    import pandas as pd

    rows = layout.read_rows(path)
    columns = {}
    for k, field in enumerate(layout.FIELDS):
        kind = np.int32 if field.column == "moments" else np.float32
        columns[field.column] = np.array([row[k] for row in rows], dtype=kind)
    return pd.DataFrame(columns)


def format_rows(time, spectral, hurst, moments) -> str:
    """Rows in the program's result-row format (layout.ROW_LENGTH characters and CR LF each)
    from the four columns: float32 time, spectral and hurst, int32 moments."""
    return _core.format_rows(time, spectral, hurst, moments).decode("ascii")


def kernel_paths() -> list[str]:
    """The kernel paths (instruction sets) this processor runs."""
    return _core.kernel_paths()


def kernel_path() -> str:
    """The kernel path in use."""
    return _core.kernel_path()


def select_kernel_path(name: str) -> None:
    """Use the named kernel path ("portable", "avx2", "avx512"); the results do not change.
    Call it while no estimate is running."""
    _core.select_kernel_path(name)
