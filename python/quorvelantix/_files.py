"""The program's files: series and answers read with its own readers, result files read back
strictly, and rows formatted as it writes them."""

import os
import warnings
from dataclasses import dataclass

import numpy as np

from . import _core, tabletimes
from ._arguments import ArgumentTypeError


@dataclass(frozen=True)
class SeriesFile:
    """A series file as the program reads it.

    Attributes
    ----------
    path : str
        The file as named.
    samples : numpy.ndarray of float32
        The values the program analyses (NaN where a line gave no value).
    reason : str
        Why the reading stopped: "end of file", "end mark" (a line holding only byte 26 before
        the end), "not a number" (a line that does not read as a number) or "sample limit"
        (2**31 - 1 samples).
    stop_line, stop_text : int, bytes
        The 1-based line where it stopped and that line's bytes (0 and b"" at the end of the file).
    line_count : int
        Lines in the file.
    no_value_samples, no_value_lines : numpy.ndarray of int64
        Samples (from 0) whose line gave no value (a lone comma or slash), and those lines (from
        1): the program keeps there what its window held at that place, the sample one shift
        earlier, or 0 in the first window.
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
    """Read a series file with the program's own reader.

    Parameters
    ----------
    path : str or os.PathLike
        The series file.

    Returns
    -------
    SeriesFile
        The samples, and where and why the reading stopped.

    Raises
    ------
    FileNotFoundError
        The file does not exist (where the program would create it empty); ``errno`` is
        ``errno.ENOENT``, ``filename`` the path.
    OSError
        The file cannot be opened or read (PermissionError for access not allowed).

    Examples
    --------
    >>> import quorvelantix as qx
    >>> s = qx.read_series("examples/treering/tree_ring_widths_methuselah_walk.txt")
    >>> s.reason, len(s.samples), s.complete
    ('end of file', 7980, True)
    >>> qx.read_series("no/such/file")
    Traceback (most recent call last):
    ...
    FileNotFoundError: [Errno 2] cannot open series file: file not found: 'no/such/file'
    """
    d = _core.read_series(str(path))
    return SeriesFile(str(path), d["samples"], d["reason"], int(d["stop_line"]), d["stop_text"],
                      int(d["line_count"]), d["no_value_samples"], d["no_value_lines"])


@dataclass(frozen=True)
class AnswersFile:
    """A file of answers as the program's dialogue reads it on standard input.

    Attributes
    ----------
    path : str
        The file as named.
    window, shift, order : int
        The values the program runs with (bounds applied).
    t0, dt : float
        The time mark of the first sample and the time step (the dialogue's "Tini, Tstep"), float32
        values held in Python floats. ``tini`` and ``tstep``, their old names, still read them
        with a DeprecationWarning.
    questions : tuple of int
        Each question put (1 window, 2 shift, 3 "Tini, Tstep", 4 order), in order, once per time
        it is asked: a question that appears twice had a bad answer.
    at : tuple of int
        The byte offset of the line the read after each question starts at.
    end_offset : int
        The offset after the last read.
    ended : bool
        The file ended before the fourth answer (the program ends with diagnostic 24 then).
    """

    path: str
    window: int
    shift: int
    t0: float
    dt: float
    order: int
    questions: tuple
    at: tuple
    end_offset: int
    ended: bool

    @property
    def tini(self) -> float:
        """Deprecated: the old name of t0."""
        warnings.warn("AnswersFile.tini is deprecated: it is now called t0", DeprecationWarning, stacklevel=2)
        return self.t0

    @property
    def tstep(self) -> float:
        """Deprecated: the old name of dt."""
        warnings.warn("AnswersFile.tstep is deprecated: it is now called dt", DeprecationWarning, stacklevel=2)
        return self.dt


def read_answers(path) -> AnswersFile:
    """Read a file of the four answers with the program's own dialogue.

    Parameters
    ----------
    path : str or os.PathLike
        The file of answers, as given to the program on standard input.

    Returns
    -------
    AnswersFile
        The questions put and the values the program runs with.

    Raises
    ------
    FileNotFoundError
        The file does not exist (``errno`` and ``filename`` set).
    OSError
        The file cannot be opened or read.

    Examples
    --------
    >>> import quorvelantix as qx
    >>> a = qx.read_answers("examples/treering/answers.txt")
    >>> a.window, a.shift, a.t0, a.dt, a.order, a.ended
    (256, 16, -6000.0, 1.0, 1, False)
    """
    d = _core.read_answers(str(path))
    return AnswersFile(str(path), int(d["window"]), int(d["shift"]), float(d["t0"]), float(d["dt"]),
                       int(d["order"]), tuple(d["questions"]), tuple(d["at"]), int(d["end_offset"]),
                       bool(d["ended"]))


def read_results(path, times=False):
    """Read a result file of the program, strictly.

    Every line must be a result row (``layout.ROW_LENGTH`` characters in the program's fields;
    NaN, Infinity and -Infinity read as floats; CR LF, LF alone and a last line without a line
    end are accepted). The values are those the file shows (6 significant digits), as float32.

    Parameters
    ----------
    path : str or os.PathLike
        The result file.
    times : bool, str or os.PathLike, default False
        True: index the rows by the table's times of the working folder that tools/prepare
        table wrote (its prepare.json, in the folder above the result folder or above that for
        a part of a split), through its times.csv where the time marks are sample numbers. A
        path: that map of sample numbers to times (a times.csv).

    Returns
    -------
    pandas.DataFrame
        The columns time, spectral, hurst (float32) and moments (int32), one row per line;
        with ``times``, indexed by ``timestamp``: the table's time of each window's last
        sample (Timestamps for dates, floats for numbers).

    Raises
    ------
    ValueError
        The first line that is not a result row: the text names the file, the line and the
        field, what was expected there and what was found. With ``times``: no prepare.json, or
        a time mark the map does not hold.
    OSError
        The file cannot be read (FileNotFoundError when it does not exist).

    Examples
    --------
    >>> import os, tempfile, quorvelantix as qx
    >>> path = os.path.join(tempfile.mkdtemp(), "Quorvelantix_a.dat")
    >>> with open(path, "w", newline="") as f:
    ...     _ = f.write(qx.format_rows([-5745.0], [0.421232], [-0.289384], [7]) + "garbage\\r\\n")
    >>> qx.read_results(path)
    Traceback (most recent call last):
    ...
    ValueError: .../Quorvelantix_a.dat, line 2: expected a row of 55 characters (time mark, spectral exponent and Hurst exponent in fields of 15 characters, vanishing moments in a field of 10), found 7 characters: 'garbage'
    """
    import pandas as pd

    with open(path, "rb") as f:
        data = f.read()
    columns = _core.parse_rows(data, str(path))  # the library's reader, the R package's too
    with np.errstate(over="ignore"):  # a value beyond the float32 range is infinite there
        frame = pd.DataFrame({name: values if name == "moments" else values.astype(np.float32)
                              for name, values in columns.items()})
    if times is not False and times is not None:
        frame.index = pd.Index(_table_times(path, times, frame["time"]), name="timestamp")
    return frame


def _table_times(path, times, marks):
    """The table's time of each time mark: through the prepared folder of the result file
    (times=True) or the map named by times."""
    if times is True:
        folder = os.path.dirname(os.path.dirname(os.path.abspath(path)))
        found = tabletimes.TableTimes.find(folder)
        if found is None:
            raise ValueError(f"{path}: times=True, but neither {folder} nor the folder above holds a "
                             f"{tabletimes.RECORD_NAME} of tools/prepare table that says what the time marks count")
        where = found.record
    elif isinstance(times, (str, os.PathLike)):
        where = os.fspath(times)
        found = tabletimes.TableTimes(where, None, "sample", None, 0.0, "", tabletimes.read_map(where))
    else:
        raise ArgumentTypeError(f"times = {times!r}: times is True, False or the path of a map (times.csv)")
    values = []
    for line, mark in enumerate(marks, start=1):
        try:
            values.append(found.time_of(float(mark)))
        except (KeyError, ValueError, OverflowError):
            raise ValueError(f"{path}, line {line}: time mark {float(mark):g} has no time in {where}") from None
    return values


def format_rows(time, spectral, hurst, moments) -> str:
    """Rows in the program's result-row format from four columns.

    Parameters
    ----------
    time, spectral, hurst : array_like of numbers
        Taken as float32, as the program holds them.
    moments : array_like of whole numbers
        From -2147483648 to 2147483647; 4 and 4.0 are the same, 4.5 is refused.

    Returns
    -------
    str
        One row of ``layout.ROW_LENGTH`` characters and CR LF per entry. The R package's
        ``qx_format_rows`` gives the same rows as a character vector without line ends.

    Raises
    ------
    ArgumentTypeError
        A column that does not hold numbers.
    ValueError
        Columns of different lengths, or moments that are not whole 32-bit numbers (the text
        names the entry, counted from 0).

    Examples
    --------
    >>> import quorvelantix as qx
    >>> qx.format_rows([1e7], [float("nan")], [float("-inf")], [2])
    '   0.100000E+08            NaN      -Infinity         2\\r\\n'
    >>> qx.format_rows([1.0], [0.5], [0.25], [1.5])
    Traceback (most recent call last):
    ...
    ValueError: moments[0] = 1.5: the vanishing moments are whole numbers from -2147483648 to 2147483647
    """
    columns = []
    for name, values in (("time", time), ("spectral", spectral), ("hurst", hurst), ("moments", moments)):
        array = np.asarray(values)
        if array.dtype == object or array.dtype.kind not in "iuf":
            raise ArgumentTypeError(f"{name} holds {array.dtype} values: the columns are numeric")
        columns.append(array.astype(np.float64, copy=False).ravel())
    return _core.format_rows(*columns).decode("ascii")
