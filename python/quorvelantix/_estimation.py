"""estimate: one series, or each numeric column of a DataFrame, through the library; the
Estimate of its columns with the notes said as warnings and the dated series' timestamps."""

import warnings

import numpy as np

from . import _core
from ._arguments import _CONVERSIONS, _refuse_time_value, ArgumentTypeError
from ._progress import _progress_for
from ._result import Estimate
from ._schema import ARGUMENTS, HOST_ARGUMENTS, _argument_kind, _with_entries
from ._series import _dated_index, _samples, _time_text


# generated from the schema: estimate-signature begin
def estimate(x, window: int, shift: int = 1, t0: float = 0.0, dt: float = 1.0, order: int = 1, gaps: str = "refuse",
             threads: int = 0, levels="auto", boundary: str = "exclude", fit_wavelet: int = 4,
             skip_windows: int = 0, max_windows: int = 0, progress=None):
# generated from the schema: estimate-signature end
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
        values = _core.estimate(samples, options, hook, _time_text(dates))
    name = getattr(x, "name", None)
    return _estimate_of(values, options, dates, settings=_settings(options, None if name is None else str(name),
                                                                   len(samples)))


def _settings(options, name, length):
    """What the figures of a result name: the arguments the rows depend on, the series' name and
    length."""
    settings = {key: value for key, value in options.items() if key != "threads"}
    settings.update(name=name, length=length)
    return settings


def _estimate_of(values, options, dates, series=None, stacklevel=3, settings=None):
    """The Estimate of the core's values: its notes and warnings said (named by the frame's
    column `series` where there is one, at the caller `stacklevel` up), the timestamp column from
    the dated index `dates`."""
    # levels left out of the weighted fit; no rows; time marks that no longer hold (gaps="drop")
    for note in values.pop("notes") + values.pop("warnings"):
        warnings.warn(note if series is None else f"series {series!r}: {note}", UserWarning, stacklevel=stacklevel)
    values["timestamp"] = None
    if dates is not None:  # the index value of each window's last sample
        last = values["first_sample"] + options["window"] - 1
        if len(values["dropped"]):  # the samples the windows ran on, by their index in x
            kept = np.setdiff1d(np.arange(len(dates)), values["dropped"])
            last = kept[np.searchsorted(kept, values["first_sample"]) + options["window"] - 1]
        values["timestamp"] = dates[last].rename("timestamp")
    return Estimate(values, _fit_levels(options.get("levels"), values["levels_used"]), settings)


def _fit_levels(levels, levels_used):
    """The levels asked for the weighted fit as the Estimate keeps them: (j1, j2), the last level
    for None; None for the onset chosen in each window (its levels are wls_first_level and
    wls_last_level)."""
    if levels is None or levels == "auto":
        return None
    return (levels[0], levels[1] or levels_used)



estimate.__doc__ = _with_entries(estimate.__doc__, "parameters", ARGUMENTS + HOST_ARGUMENTS, _argument_kind)


def _estimate_frame(frame, options, progress):
    """The series of a DataFrame (each numeric column, in order), shared among the threads, one
    long DataFrame: a column `series` (the column's name), then each series' rows as its own
    call's to_frame() gives them. frame.attrs["filled"] and ["dropped"]: the indices by series."""
    import pandas as pd

    names = _numeric_columns(frame)
    for name in names:  # a yearly table's year column, say: analysed as a series, so said
        values = frame[name].to_numpy(dtype=np.float64, na_value=np.nan)
        if (reason := _core.looks_like_times(str(name), values)) is not None:
            warnings.warn(f"{reason}: it is analysed as a series, as every numeric column is; to use it as the "
                          f"times, leave it out (x.drop(columns={name!r})) and give them as the frame's "
                          "DatetimeIndex or PeriodIndex (x.set_index(...)), or as t0 and dt", UserWarning, stacklevel=3)
    series = [_samples(frame[name]) for name in names]
    if not series:
        kinds = ", ".join(sorted({str(t) for t in frame.dtypes})) or "no columns"
        raise ArgumentTypeError(f"x is a DataFrame of {kinds}: a frame of series holds numeric columns")
    dates = _dated_index(frame.iloc[:, 0])  # the frame's index, where it is dated
    results = _core.estimate_many(series, [repr(n) for n in names], options, progress, _time_text(dates))
    parts = []
    for name, values, samples in zip(names, results, series):
        part = _estimate_of(values, options, dates, series=name, stacklevel=4,
                            settings=_settings(options, str(name), len(samples))).to_frame()
        part.insert(0, "series", name)
        parts.append(part)
    out = pd.concat(parts, ignore_index=dates is None)  # indexed by timestamp where the frame is dated
    out.attrs["filled"] = {name: values["filled"] for name, values in zip(names, results)}
    out.attrs["dropped"] = {name: values["dropped"] for name, values in zip(names, results)}
    out.attrs["settings"] = _settings(options, None, None)  # for plot_frame's title
    return out


def _numeric_columns(frame) -> list:
    """The names of the columns of a frame that are series (numeric), in order."""
    return [name for name in frame.columns if getattr(frame[name].dtype, "kind", "O") in "iuf"]
