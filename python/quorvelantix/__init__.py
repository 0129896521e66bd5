"""Moving-window wavelet estimation of spectral and Hurst exponents.

The same routines as the quorvelantix program: for the same float32 samples and answers,
``estimate`` gives the rows of the program's result file bit for bit, and more about each
window beside them.

    estimate(x, window, shift=1, t0=0.0, dt=1.0, order=1, gaps="refuse", threads=0,
             levels=None, boundary="wrap", progress=None) -> Estimate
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

import datetime
import operator
import os
import re
import sys
import textwrap
import time
import warnings
from collections import namedtuple
from contextlib import nullcontext
from dataclasses import FrozenInstanceError, dataclass

import numpy as np

from . import _core, layout, tabletimes

__all__ = ["Estimate", "SeriesFile", "AnswersFile", "ArgumentTypeError", "estimate", "read_series", "read_answers",
           "read_results", "format_rows", "kernel_paths", "kernel_path", "select_kernel_path",
           "window_count", "time_mark", "WINDOW_MIN", "WINDOW_MAX", "ORDER_MIN", "ORDER_MAX",
           "COLUMNS", "ATTRIBUTES", "ARGUMENTS", "HOST_COLUMNS", "HOST_ARGUMENTS", "__version__"]

__version__: str = _core.VERSION

# The bounds of the answers the program takes (its dialogue raises a shorter window to
# WINDOW_MIN and clamps the order; estimate refuses what lies outside).
WINDOW_MIN: int = _core.WINDOW_MIN
WINDOW_MAX: int = _core.WINDOW_MAX
ORDER_MIN: int = _core.ORDER_MIN
ORDER_MAX: int = _core.ORDER_MAX

# The estimate's schema, declared once in the library (api/schema.cpp).
Column = namedtuple("Column", "name dtype index doc")
Attribute = namedtuple("Attribute", "name dtype shape doc")
Argument = namedtuple("Argument", "name kind default doc")
_SCHEMA = _core.schema()
COLUMNS: tuple = tuple(Column(*c) for c in _SCHEMA["columns"])
ATTRIBUTES: tuple = tuple(Attribute(*a) for a in _SCHEMA["attributes"])
ARGUMENTS: tuple = tuple(Argument(*a) for a in _SCHEMA["arguments"])
HostColumn = namedtuple("HostColumn", "name doc")
HOST_COLUMNS: tuple = tuple(HostColumn(*c) for c in _SCHEMA["host_columns"])
HostArgument = namedtuple("HostArgument", "name default doc")
HOST_ARGUMENTS: tuple = tuple(HostArgument(*a) for a in _SCHEMA["host_arguments"])


class ArgumentTypeError(TypeError, ValueError):
    """An argument of the wrong type. A TypeError, as in numpy and scipy; also a ValueError, which
    this package raised for it before, so that callers catching ValueError still catch it."""


def _with_entries(doc, placeholder, entries, kind_of):
    """doc with its line "{placeholder}" replaced by a numpydoc entry per schema entry ("name :
    kind", the meaning below), at that line's indentation; None (python -OO) stays None."""
    def entries_at(match):
        indent = match.group(1)
        return "".join(f"{indent}{e.name} : {kind_of(e)}\n" + textwrap.fill(
            e.doc, 96, initial_indent=indent + "    ", subsequent_indent=indent + "    ") + "\n" for e in entries)
    return doc and re.sub(rf"^( *)\{{{placeholder}\}}\n", entries_at, doc, flags=re.M)


def _argument_kind(a) -> str:
    if isinstance(a, HostArgument):  # progress, the one there is
        return f"bool or None, default None ({a.default})"
    if not a.default:
        return a.kind
    return f"{a.kind}, default {a.default!r}" if a.kind == "text" else f"{a.kind}, default {a.default}"


def _attribute_kind(e) -> str:
    if isinstance(e, HostColumn):
        return "pandas.DatetimeIndex or pandas.PeriodIndex, or None"
    return f"int ({e.dtype})" if getattr(e, "shape", None) == "one value" else f"numpy.ndarray of {e.dtype}"


class Estimate:
    """The rows of one series, one entry per window, as numpy columns; frozen (assigning to an
    attribute raises dataclasses.FrozenInstanceError, an AttributeError). Indices count from 0.

    Attributes
    ----------
    {attributes}

    Examples
    --------
    >>> import numpy as np, quorvelantix as qx
    >>> x = np.cumsum(np.random.default_rng(1).standard_normal(400))
    >>> r = qx.estimate(x, window=128, shift=64)
    >>> len(r), r.levels_used, r.level_log2_energy.shape
    (5, 4, (5, 4))
    >>> r.spectral = None
    Traceback (most recent call last):
    ...
    dataclasses.FrozenInstanceError: cannot assign to field 'spectral'
    """

    __slots__ = ("_values",)

    def __init__(self, values: dict):
        object.__setattr__(self, "_values", dict(values))

    def __getattr__(self, name):
        values = object.__getattribute__(self, "_values")
        if name in values:
            return values[name]
        raise AttributeError(f"'Estimate' object has no attribute {name!r}")

    def __setattr__(self, name, value):
        raise FrozenInstanceError(f"cannot assign to field {name!r}")

    def __delattr__(self, name):
        raise FrozenInstanceError(f"cannot delete field {name!r}")

    def __dir__(self):
        return sorted(set(object.__dir__(self)) | set(self._values))

    def __reduce__(self):
        return (Estimate, (self._values,))

    def __len__(self) -> int:
        return len(self._values["time"])

    def to_frame(self):
        """The rows as a pandas DataFrame.

        Returns
        -------
        pandas.DataFrame
            The columns of ``COLUMNS`` in their order, then one column per level,
            ``log2_energy_1`` .. ``log2_energy_<levels_used>``; indexed by ``timestamp``
            where the series was dated.

        Examples
        --------
        >>> import numpy as np, quorvelantix as qx
        >>> frame = qx.estimate(np.cumsum(np.ones(200)), window=128, shift=8).to_frame()
        >>> list(frame.columns[:4]), len(frame)
        (['time', 'spectral', 'hurst', 'moments'], 10)
        """
        import pandas as pd

        frame = pd.DataFrame({c.name: self._values[c.name] for c in COLUMNS})
        for j in range(self.levels_used):
            frame[f"log2_energy_{j + 1}"] = self.level_log2_energy[:, j]
        if self.timestamp is not None:
            frame.index = self.timestamp
        return frame

    def plot(self, ax=None, exponent: str = "hurst"):
        """The exponent against time with the 95% interval of the weighted estimate as a band.

        Parameters
        ----------
        ax : matplotlib.axes.Axes, optional
            Where to draw; a new figure's axes when None.
        exponent : str, default "hurst"
            "hurst": the Hurst exponent, ``hurst`` and the band ``hurst_ci_low`` .. ``hurst_ci_high``;
            "spectral": ``spectral`` and ``spectral_ci_low`` .. ``spectral_ci_high``.

        Returns
        -------
        matplotlib.axes.Axes
            The axes drawn on: the program's exponent as a line, the weighted estimate as a dashed
            line inside its band, against ``time_exact``.

        Examples
        --------
        >>> import matplotlib; matplotlib.use("Agg")
        >>> import numpy as np, quorvelantix as qx
        >>> r = qx.estimate(np.random.default_rng(2).standard_normal(4096), window=1024, shift=256)
        >>> r.plot().get_ylabel()
        'Hurst exponent H'
        """
        if exponent not in ("hurst", "spectral"):
            raise ValueError(f"exponent = {exponent!r}: exponent is \"hurst\" or \"spectral\"")
        ax = _axes(ax)
        low, high = self._values[f"{exponent}_ci_low"], self._values[f"{exponent}_ci_high"]
        t = self.time_exact
        ax.fill_between(t, low, high, color="C0", alpha=0.25, linewidth=0, label="95% interval (weighted fit)")
        ax.plot(t, (low + high) / 2, "--", color="C0", linewidth=1, label="weighted, bias-corrected estimate")
        ax.plot(t, self._values[exponent], color="k", linewidth=1, label="the program's estimate")
        ax.set_xlabel("time mark of the window's last sample")
        ax.set_ylabel("Hurst exponent H" if exponent == "hurst" else "spectral exponent")
        ax.legend(loc="best", fontsize="small")
        return ax

    def plot_logscale(self, k: int, ax=None):
        """The logscale diagram of window k: each level's bias-corrected log2 energy with its 95%
        bar, the program's line and the weighted line.

        Parameters
        ----------
        k : int
            The window, counted from 0.
        ax : matplotlib.axes.Axes, optional
            Where to draw; a new figure's axes when None.

        Returns
        -------
        matplotlib.axes.Axes
            The axes drawn on: y_j = ``level_log2_energy - level_bias`` against the level j with
            bars of 1.96 sqrt(``level_variance``), the weighted line over the levels of the fit,
            and the program's line (slope ``spectral``) through the mean of its level energies.

        Examples
        --------
        >>> import matplotlib; matplotlib.use("Agg")
        >>> import numpy as np, quorvelantix as qx
        >>> r = qx.estimate(np.random.default_rng(2).standard_normal(4096), window=1024, shift=256)
        >>> r.plot_logscale(0).get_xlabel()
        'level j (1 = finest)'
        """
        k = operator.index(k)
        if not -len(self) <= k < len(self):
            raise IndexError(f"k = {k}: the estimate has {len(self)} windows")
        ax = _axes(ax)
        levels = np.arange(1, self.levels_used + 1)
        energy = self.level_log2_energy[k].astype(np.float64)
        y = energy - self.level_bias[k]
        half = _core.INTERVAL_Z * np.sqrt(self.level_variance[k])
        ax.errorbar(levels, y, yerr=half, fmt="o", color="C0", capsize=3,
                    label="log2 energy - bias, 95% bar")
        first, last = self._values.get("_levels") or (1, self.levels_used)  # the fit's levels
        fitted = (levels >= first) & (levels <= last) & np.isfinite(y)
        if fitted.sum() >= 2 and np.isfinite(self.spectral_wls[k]):
            w = 1.0 / self.level_variance[k][fitted]
            centre, mean = np.average(levels[fitted], weights=w), np.average(y[fitted], weights=w)
            span = levels[fitted][[0, -1]]
            ax.plot(span, mean + self.spectral_wls[k] * (span - centre), "-", color="C0",
                    label=f"weighted fit, levels {span[0]}-{span[-1]}: {self.spectral_wls[k]:.3f}")
        shown = np.isfinite(energy)
        if shown.sum() >= 2 and np.isfinite(self.spectral[k]):
            centre, mean = levels[shown].mean(), energy[shown].mean()
            ax.plot(levels[[0, -1]], mean + float(self.spectral[k]) * (levels[[0, -1]] - centre), ":",
                    color="k", label=f"the program's line: {float(self.spectral[k]):.3f}")
        ax.set_xlabel("level j (1 = finest)")
        ax.set_ylabel("log2 energy")
        ax.set_xticks(levels)
        ax.legend(loc="best", fontsize="small")
        return ax

    def rows_text(self) -> str:
        """The rows exactly as the program writes them into a result file.

        Returns
        -------
        str
            One row of ``layout.ROW_LENGTH`` characters and CR LF per window.

        Examples
        --------
        >>> import numpy as np, quorvelantix as qx
        >>> x = np.cumsum(np.random.default_rng(1).standard_normal(128))
        >>> qx.estimate(x, window=128).rows_text()
        '    127.000        1.43930       0.219650             7\\r\\n'
        """
        return format_rows(self.time, self.spectral, self.hurst, self.moments)

    def __repr__(self) -> str:
        return f"<quorvelantix.Estimate: {len(self)} windows, {self.levels_used} levels>"


def _axes(ax):
    """ax, or the axes of a new figure."""
    if ax is not None:
        return ax
    import matplotlib.pyplot as plt
    return plt.subplots(figsize=(8, 4.5))[1]


Estimate.__doc__ = _with_entries(Estimate.__doc__, "attributes", COLUMNS + ATTRIBUTES + HOST_COLUMNS,
                                 _attribute_kind)


def estimate(x, window: int, shift: int = 1, t0: float = 0.0, dt: float = 1.0, order: int = 1,
             gaps: str = "refuse", threads: int = 0, levels=None, boundary: str = "wrap", progress=None):
    """Estimate the spectral and Hurst exponents in windows sliding along a series.

    Parameters
    ----------
    {parameters}

    Returns
    -------
    Estimate
        One entry per window, in order; ``Estimate.to_frame()`` for a DataFrame. For a DataFrame
        ``x``, a DataFrame: a column ``series`` (the column's name), then each numeric column's
        rows as its own call's ``to_frame()`` gives them; ``attrs["filled"]`` and
        ``attrs["dropped"]`` by series.

    Raises
    ------
    ArgumentTypeError
        An argument of the wrong type (a TypeError, and a ValueError for older callers).
    ValueError
        A value the program's dialogue would change or refuse: the text names the argument,
        the value and the rule. Also a non-finite sample unless ``gaps="split"``.
    MemoryError
        A work array that cannot be had.

    Notes
    -----
    Arguments are checked, not clamped. The rows use the float32 values of ``t0`` and ``dt``,
    as the program does. The GIL is released while the windows run; Ctrl-C stops them within
    about 0.1 s (KeyboardInterrupt). A result without rows warns (UserWarning), as do gaps
    dropped where the time marks after them no longer hold. ``gaps="error"`` is the old
    name of ``gaps="refuse"``: taken with a DeprecationWarning. With ``boundary="exclude"`` a level
    left with fewer than 2 coefficients in some windows is said so in a UserWarning.

    Examples
    --------
    >>> import numpy as np, quorvelantix as qx
    >>> x = np.cumsum(np.random.default_rng(1).standard_normal(1000))
    >>> r = qx.estimate(x, window=256, shift=128, t0=1990.0, dt=0.25, order=2)
    >>> r.time
    array([2053.75, 2085.75, 2117.75, 2149.75, 2181.75, 2213.75], dtype=float32)
    >>> qx.estimate(x, window=32)
    Traceback (most recent call last):
    ...
    ValueError: window = 32: a window holds at least 64 samples
    """
    given = locals()  # every argument by its name, before anything else is defined here
    for name in ("t0", "dt"):
        _refuse_time_value(name, given[name])
    frame = type(x).__module__.partition(".")[0] == "pandas" and getattr(x, "ndim", 1) == 2
    dates = None if frame else _dated_index(x)
    samples = None if frame else _samples(x)
    options = {}
    for argument in ARGUMENTS:  # the schema's, each converted by its kind
        if argument.kind != "series":
            value = _CONVERSIONS[argument.kind](argument.name, given[argument.name])
            if value is not None:  # None: the library's default
                options[argument.name] = value
    with _progress_for(progress) as hook:
        if frame:
            return _estimate_frame(x, options, hook)
        values = _core.estimate(samples, options, hook)
    return _estimate_of(values, options, dates)


def _estimate_of(values, options, dates, series=None, stacklevel=3):
    """The Estimate of the core's values: its notes and warnings said (named by the frame's
    column `series` where there is one, at the caller `stacklevel` up), the timestamp column from
    the dated index `dates`."""
    # levels left out of the weighted fit; no rows; time marks that no longer hold (gaps="drop")
    for note in values.pop("notes") + values.pop("warnings"):
        warnings.warn(note if series is None else f"series {series!r}: {note}", UserWarning, stacklevel=stacklevel)
    values["_levels"] = options.get("levels")
    values["timestamp"] = None
    if dates is not None:  # the index value of each window's last sample
        last = values["first_sample"] + options["window"] - 1
        if len(values["dropped"]):  # the samples the windows ran on, by their index in x
            kept = np.setdiff1d(np.arange(len(dates)), values["dropped"])
            last = kept[np.searchsorted(kept, values["first_sample"]) + options["window"] - 1]
        values["timestamp"] = dates[last].rename("timestamp")
    return Estimate(values)


def _dated_index(x):
    """The DatetimeIndex or PeriodIndex of a pandas Series x (None for anything else), after
    checking that its times grow from sample to sample."""
    index = getattr(x, "index", None)
    if type(index).__name__ not in ("DatetimeIndex", "PeriodIndex") or not hasattr(x, "iloc"):
        return None
    if index.hasnans:
        k = int(np.flatnonzero(index.isna())[0])
        raise ValueError(f"x.index[{k}] is NaT: a dated series has a time at every sample")
    times = index.asi8  # nanoseconds, or periods, from 1970
    later = times[1:] > times[:-1]
    if not later.all():
        k = int(np.argmin(later)) + 1
        found = "again" if times[k] == times[k - 1] else f"after {index[k - 1]}"
        raise ValueError(f"x.index[{k}] = {index[k]}: the times of a dated series grow from sample to sample, "
                         f"found {index[k]} {found} (sort the series and drop repeated times)")
    return index


def _refuse_time_value(name, value):
    """t0 and dt are numbers: a date or a duration there means a dated series, which carries its
    times itself."""
    if isinstance(value, (datetime.date, datetime.timedelta, np.datetime64, np.timedelta64)) or \
            type(value).__name__ == "Period":
        raise ArgumentTypeError(
            f"{name} = {value!r}: {name} is a number (the time marks of the program's rows); for dates, pass "
            "the dated series instead, a pandas Series with a DatetimeIndex or PeriodIndex: the estimate's "
            "timestamp column then holds the index value of each window's last sample")


estimate.__doc__ = _with_entries(estimate.__doc__, "parameters", ARGUMENTS + HOST_ARGUMENTS, _argument_kind)


class _Progress:
    """The progress bar of one call (tqdm's, which draws a notebook's widget where there is one):
    opened once the call has run FIRST_LOOK seconds and looks like taking SHOW_AFTER seconds in
    all, moved as the windows are done, and cleared when the call ends. The core calls it with the
    windows done and the windows of the call."""

    FIRST_LOOK = 0.5
    SHOW_AFTER = 2.0

    def __init__(self, bar_class):
        self._bar_class = bar_class
        self._started = time.monotonic()
        self._bar = None

    def __call__(self, done: int, total: int):
        if self._bar is None:
            elapsed = time.monotonic() - self._started
            if done >= total or elapsed < self.FIRST_LOOK or (done and elapsed * total / done < self.SHOW_AFTER):
                return
            self._bar = self._bar_class(total=total, initial=done, unit="window", desc="estimate", leave=False,
                                        file=sys.stderr)
        self._bar.update(done - self._bar.n)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self._bar is not None:
            self._bar.close()


def _watching() -> bool:
    """Whether a person watches this process: a notebook's kernel, or standard error a terminal."""
    if "ipykernel" in sys.modules:
        return True
    try:
        return sys.stderr is not None and sys.stderr.isatty()
    except (AttributeError, ValueError):  # a replaced or closed stream
        return False


def _progress_for(progress):
    """The progress hook of a call: a _Progress where progress is True, or None and a person is
    watching (and tqdm is there: Debian's python3-tqdm), else no hook."""
    if progress is not None and not isinstance(progress, (bool, np.bool_)):
        raise ArgumentTypeError(f"progress = {progress!r}: progress is True, False or None (a bar where a person "
                                "is watching)")
    if not (progress if progress is not None else _watching()):
        return nullcontext(None)
    try:
        from tqdm.auto import tqdm
    except ImportError:
        if progress is None:
            return nullcontext(None)
        raise ModuleNotFoundError("progress=True draws its bar with tqdm, which is not installed (Debian's "
                                  "python3-tqdm)", name="tqdm") from None
    return _Progress(tqdm)


def _estimate_frame(frame, options, progress):
    """The series of a DataFrame (each numeric column, in order), shared among the threads, one
    long DataFrame: a column `series` (the column's name), then each series' rows as its own
    call's to_frame() gives them. frame.attrs["filled"] and ["dropped"]: the indices by series."""
    import pandas as pd

    names = _numeric_columns(frame)
    series = [_samples(frame[name]) for name in names]
    if not series:
        kinds = ", ".join(sorted({str(t) for t in frame.dtypes})) or "no columns"
        raise ArgumentTypeError(f"x is a DataFrame of {kinds}: a frame of series holds numeric columns")
    dates = _dated_index(frame.iloc[:, 0])  # the frame's index, where it is dated
    results = _core.estimate_many(series, [repr(n) for n in names], options, progress)
    parts = []
    for name, values in zip(names, results):
        part = _estimate_of(values, options, dates, series=name, stacklevel=4).to_frame()
        part.insert(0, "series", name)
        parts.append(part)
    out = pd.concat(parts, ignore_index=dates is None)  # indexed by timestamp where the frame is dated
    out.attrs["filled"] = {name: values["filled"] for name, values in zip(names, results)}
    out.attrs["dropped"] = {name: values["dropped"] for name, values in zip(names, results)}
    return out


def _numeric_columns(frame) -> list:
    """The names of the columns of a frame that are series (numeric), in order."""
    return [name for name in frame.columns if getattr(frame[name].dtype, "kind", "O") in "iuf"]


# What a series may be, named in the message that refuses anything else.
_SERIES_KINDS = ("numbers: a 1-D numpy array of integers or floats (masked values are gaps), a pandas Series "
                 "(nullable Int64 and Float64 too, pd.NA a gap), a list of numbers or a memoryview")


def _samples(x) -> np.ndarray:
    """x as float32 samples, 1-D, with NaN for its gaps (NaN, pd.NA, masked values); a value
    beyond the float32 range is infinite, so refused or a gap as the gaps rule says.
    ArgumentTypeError names what x holds, ValueError a shape that is not 1-D."""
    masked = None
    if type(x).__module__.partition(".")[0] == "pandas" and hasattr(x, "to_numpy") and hasattr(x, "dtype"):
        if getattr(x.dtype, "kind", "O") in "iuf":  # numpy's and the nullable dtypes; pd.NA as NaN
            x = x.to_numpy(dtype=np.float64, na_value=np.nan)
        elif x.dtype == object:
            x = x.to_numpy()
        else:
            raise ArgumentTypeError(f"x holds {x.dtype} values: a series holds {_SERIES_KINDS}")
    elif np.ma.isMaskedArray(x):
        masked = np.ma.getmaskarray(x)
        x = np.ma.getdata(x)
    samples = np.asarray(x)
    if samples.dtype == object:
        samples = _object_samples(samples)
    if samples.dtype.kind not in "iuf":
        raise ArgumentTypeError(f"x holds {samples.dtype} values: a series holds {_SERIES_KINDS}")
    if samples.ndim != 1:
        raise ValueError(f"x has {samples.ndim} dimensions: a series is 1-D")
    with np.errstate(over="ignore"):
        samples = samples.astype(np.float32, copy=masked is not None)
    if masked is not None:
        samples[masked] = np.nan
    return samples


def _object_samples(values: np.ndarray) -> np.ndarray:
    """An object array of numbers and pd.NA as float64, pd.NA as NaN; ArgumentTypeError naming
    the first entry that is neither."""
    na = getattr(sys.modules.get("pandas"), "NA", None)  # pd.NA only where pandas is in use
    flat = values.ravel()
    out = np.empty(flat.shape, np.float64)
    for i, v in enumerate(flat):
        if v is na and na is not None:
            out[i] = np.nan
        elif isinstance(v, (int, float, np.integer, np.floating)) and not isinstance(v, (bool, np.bool_)):
            try:
                out[i] = v
            except OverflowError:  # a whole number beyond any float
                out[i] = np.inf if v > 0 else -np.inf
        else:
            raise ArgumentTypeError(f"x holds object values ({type(v).__name__} at {i}): a series holds {_SERIES_KINDS}")
    return out.reshape(values.shape)


def _whole(name, value):
    """value as an int when it is a whole number (an int, a numpy integer, or a float such as
    256.0); ValueError for a number that is not whole, ArgumentTypeError for anything else, so
    that 64.5 or True is not silently read as 64 or 1."""
    if isinstance(value, (bool, np.bool_)):
        raise ArgumentTypeError(f"{name} = {value!r}: {name} is a whole number")
    try:
        whole = operator.index(value)
    except TypeError:
        if not isinstance(value, (float, np.floating)):
            raise ArgumentTypeError(f"{name} = {value!r}: {name} is a whole number") from None
        if not float(value).is_integer():
            raise ValueError(f"{name} = {value!r}: {name} is a whole number") from None
        whole = int(value)
    if not -2**63 <= whole < 2**63:
        raise ValueError(f"{name} = {value!r}: {name} is a whole number within 64 bits")
    return whole


def _number(name, value):
    """value as a float when it is a real number (not a bool); ArgumentTypeError otherwise."""
    if isinstance(value, (int, float, np.integer, np.floating)) and not isinstance(value, (bool, np.bool_)):
        return float(value)
    raise ArgumentTypeError(f"{name} = {value!r}: {name} is a number")


def _text(name, value):
    """value as a str, its current name when it is an old one (with a DeprecationWarning)."""
    if not isinstance(value, str):
        raise ArgumentTypeError(f"{name} = {value!r}: {name} is a str")
    renamed = _core.renamed_value(name, value)
    if renamed is None:
        return value
    warnings.warn(renamed[1], DeprecationWarning, stacklevel=3)
    return renamed[0]


def _pair(name, value):
    """value as a tuple of two ints (each a whole number as _whole takes it); None stays None.
    ValueError for numbers that are not whole, ArgumentTypeError for anything else."""
    if value is None:
        return None
    try:
        if isinstance(value, (str, bytes)) or len(value) != 2:
            raise ArgumentTypeError(name)
        return tuple(_whole(name, v) for v in value)
    except (TypeError, ValueError) as e:
        kind = ArgumentTypeError if isinstance(e, TypeError) else ValueError
        raise kind(f"{name} = {value!r}: {name} is a pair of whole numbers (j1, j2)") from None


_CONVERSIONS = {"whole number": _whole, "number": _number, "text": _text, "pair of whole numbers": _pair}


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


def window_count(length: int, window: int, shift: int) -> int:
    """The number of windows the program analyses in a series.

    Parameters
    ----------
    length : int
        Samples in the series.
    window, shift : int
        Samples per window and samples the window moves per step (shift at least 1).

    Returns
    -------
    int
        Windows that fit, 0 when the series is shorter than one window; the samples at the end
        that do not fill another shift are not analysed.

    Examples
    --------
    >>> import quorvelantix as qx
    >>> qx.window_count(7980, 256, 16), qx.window_count(100, 256, 16)
    (483, 0)
    """
    return _core.window_count(length, window, shift)


def time_mark(sample: int, t0: float, dt: float) -> float:
    """The time mark of a sample as the program computes it: t0 + (sample - 1) * dt on the
    float32 values of t0 and dt, in double, rounded once to float32.

    Parameters
    ----------
    sample : int
        The sample's number, counted from 1 (a window's mark is that of its last sample).
    t0, dt : float
        The time mark of the first sample and the time step.

    Returns
    -------
    float
        A float32 value, held in a Python float.

    Examples
    --------
    >>> import quorvelantix as qx
    >>> qx.time_mark(256, -6000.0, 1.0)
    -5745.0
    >>> qx.time_mark(2, 2451545.0, 0.1)   # the float32 mark loses the step
    2451545.0
    """
    return _core.time_mark(sample, t0, dt)


def kernel_paths() -> list[str]:
    """The kernel paths (instruction sets) this processor runs, narrowest first.

    Returns
    -------
    list of str
        Among "portable", "avx2" and "avx512"; "portable" always.

    Examples
    --------
    >>> import quorvelantix as qx
    >>> qx.kernel_paths()[0]
    'portable'
    """
    return _core.kernel_paths()


def kernel_path() -> str:
    """The kernel path in use.

    Returns
    -------
    str
        One of ``kernel_paths()``.

    Examples
    --------
    >>> import quorvelantix as qx
    >>> qx.kernel_path() in qx.kernel_paths()
    True
    """
    return _core.kernel_path()


def select_kernel_path(name: str) -> None:
    """Use the named kernel path; the results do not change. Call it while no estimate runs.

    Parameters
    ----------
    name : str
        "portable", "avx2" or "avx512", one this processor runs.

    Raises
    ------
    ValueError
        A path this processor does not run.

    Examples
    --------
    >>> import quorvelantix as qx
    >>> before = qx.kernel_path()
    >>> qx.select_kernel_path("portable")
    >>> qx.kernel_path()
    'portable'
    >>> qx.select_kernel_path(before)
    """
    _core.select_kernel_path(name)
