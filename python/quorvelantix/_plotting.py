"""The figures of an Estimate and of the frame of many series that estimate gives for a DataFrame:
an exponent against time (the table's dates where the series was dated) with the weighted
estimate, its 95% band and the program's values, lines broken between segments, the reference
lines labelled in the right margin and the legend beneath; and the logscale diagram of one
window. matplotlib is imported when a figure is drawn."""

import operator

import numpy as np

from . import _core

# What the spectral exponents 0, 1 and 2 mean; the Hurst exponent of each is (beta - 1) / 2.
REFERENCES = ((0.0, "white noise"), (1.0, "1/f noise"), (2.0, "random walk"))

EXPONENT_LABELS = {"hurst": "Hurst exponent H = (β − 1) / 2 (no unit)", "spectral": "spectral exponent β (no unit)"}
EXPONENT_NAMES = {"hurst": "Hurst exponent", "spectral": "spectral exponent"}


def _axes(ax, width=9.0, height=5.2):
    """ax, or the axes of a new figure laid out so that the margins hold the labels and legend."""
    if ax is not None:
        return ax
    import matplotlib.pyplot as plt
    return plt.figure(figsize=(width, height), layout="constrained").add_subplot()


def _checked_exponent(exponent):
    if exponent not in EXPONENT_LABELS:
        raise ValueError(f"exponent = {exponent!r}: exponent is \"hurst\" or \"spectral\"")


def weighted(column, exponent):
    """The weighted estimate of an exponent from a result's columns (column(name): the array, or
    None where the result has no such column): spectral_wls, or hurst_wls, which results made
    before that column existed lack: (spectral_wls - 1) / 2 then."""
    if exponent == "spectral":
        return np.asarray(column("spectral_wls"), dtype=np.float64)
    hurst = column("hurst_wls")
    if hurst is not None:
        return np.asarray(hurst, dtype=np.float64)
    return (np.asarray(column("spectral_wls"), dtype=np.float64) - 1) / 2


def trusted(column, n):
    """Whether the weighted fit trusts each window: wls_trusted, every window where the result
    has no such column."""
    flags = column("wls_trusted")
    return np.ones(n, dtype=bool) if flags is None else np.asarray(flags, dtype=bool)


def weighted_with_band(column, exponent, n):
    """Estimate.weighted: (estimate, low, high, trusted) of an exponent."""
    _checked_exponent(exponent)
    low = np.asarray(column(f"{exponent}_ci_low"), dtype=np.float64)
    high = np.asarray(column(f"{exponent}_ci_high"), dtype=np.float64)
    return weighted(column, exponent), low, high, trusted(column, n)


def _segments(segment):
    """The row ranges (start, stop) of the runs of one segment, in order."""
    segment = np.asarray(segment)
    if len(segment) == 0:
        return []
    cuts = np.flatnonzero(segment[1:] != segment[:-1]) + 1
    edges = np.concatenate(([0], cuts, [len(segment)]))
    return list(zip(edges[:-1], edges[1:]))


def _draw_rows(ax, x, column, exponent, colour, name, single):
    """One series' rows: per segment the band, the weighted estimate (dashed) and the program's
    values (solid), so that nothing is drawn across a gap between segments; the windows the
    weighted fit does not trust as crosses. Labels go to the first segment only: in a figure of
    one series one entry per kind of mark, in one of many series one entry per series."""
    n = len(x)
    program = np.asarray(column(exponent), dtype=np.float64)
    wls, low, high, trust = weighted_with_band(column, exponent, n)
    segment = column("segment")
    runs = _segments(segment if segment is not None else np.zeros(n))
    few = n <= 200
    for k, (start, stop) in enumerate(runs):
        first = k == 0
        part = slice(start, stop)
        ax.fill_between(x[part], low[part], high[part], color=colour, alpha=0.22 if single else 0.12,
                        linewidth=0, label="95% interval of the weighted estimate" if single and first else None)
        ax.plot(x[part], wls[part], "--", color=colour, linewidth=1.2,
                label=f"weighted estimate ({'hurst_wls' if exponent == 'hurst' else 'spectral_wls'})"
                if single and first else None)
        ax.plot(x[part], program[part], color="k" if single else colour, linewidth=0.9,
                marker="." if few else None, markersize=3,
                label=(f"the program's estimate ({exponent})" if single else name) if first else None)
    doubtful = ~trust
    if doubtful.any():
        ax.plot(np.asarray(x)[doubtful], wls[doubtful], "x", color="C3", markersize=5,
                label="window the weighted fit does not trust (wls_trusted false)" if single else None)
    return doubtful.any()


def _references(ax, exponent):
    """The dotted lines of white noise, 1/f noise and the random walk, each labelled in the right
    margin, level with its line, where the data never cover it."""
    from matplotlib.transforms import blended_transform_factory
    where = blended_transform_factory(ax.transAxes, ax.transData)
    symbol = "H" if exponent == "hurst" else "β"
    for beta, meaning in REFERENCES:
        value = (beta - 1) / 2 if exponent == "hurst" else beta
        ax.axhline(value, color="0.5", linewidth=0.8, linestyle=":", zorder=1)
        ax.text(1.01, value, f"{meaning} ({symbol} = {value:g})", transform=where, ha="left", va="center",
                fontsize="small", color="0.25", clip_on=False)


def _x_of(timestamp, time_exact):
    """Where the rows stand on the time axis: the series' own dates where it was dated (a
    PeriodIndex as the start of each period), the time marks otherwise; and whether they are dates."""
    if timestamp is not None and len(timestamp) == len(time_exact):
        if hasattr(timestamp, "to_timestamp"):
            timestamp = timestamp.to_timestamp()
        return np.asarray(timestamp.to_pydatetime() if hasattr(timestamp, "to_pydatetime") else timestamp), True
    return np.asarray(time_exact, dtype=np.float64), False


def time_label(dated, settings):
    """What the time axis shows: the date of each window's last sample, or its time mark with the
    convention of the marks (the first sample's mark and the step) where they are known."""
    if dated:
        return "date of the window's last sample"
    if settings and "t0" in settings and "dt" in settings:
        return (f"time mark of the window's last sample (first sample at {settings['t0']:g}, "
                f"step {settings['dt']:g})")
    return "time mark of the window's last sample"


def run_text(settings):
    """'windows of W samples, shift S, trend order P' of a result's settings ('' where unknown)."""
    if not settings or "window" not in settings:
        return ""
    return (f"windows of {settings['window']} samples, shift {settings.get('shift', 1)}, "
            f"trend order {settings.get('order', 1)}")


def _legend(ax, entries):
    """The legend beneath the axes (it never covers the data), in as many columns as fit."""
    if entries:
        ax.legend(loc="upper center", bbox_to_anchor=(0.5, -0.16), ncol=min(entries, 3), fontsize="small",
                  frameon=False)


def _no_windows(ax, text):
    """An axes that says in words why there is nothing to draw."""
    ax.set_axis_off()
    ax.text(0.5, 0.5, text, transform=ax.transAxes, ha="center", va="center", wrap=True)


def plot(e, ax=None, exponent="hurst"):
    """Estimate.plot (its docstring says what is drawn)."""
    _checked_exponent(exponent)
    ax = _axes(ax)
    settings = e._settings or {}
    name = settings.get("name") or "series"
    title = f"{name}: {EXPONENT_NAMES[exponent]}"
    if len(e) == 0:
        ax.set_title(title)
        length = settings.get("length")
        _no_windows(ax, f"no windows: the series ({length} samples) is shorter than one window "
                        f"of {settings.get('window')} samples" if length is not None else
                    "no windows: the series is shorter than one window")
        return ax
    x, dated = _x_of(e.timestamp, e.time_exact)
    column = e._values.get
    _draw_rows(ax, x, column, exponent, "C0", name, True)
    _references(ax, exponent)
    run = run_text(settings)
    ax.set_title(f"{title}, {len(e)} {'window' if len(e) == 1 else 'windows'}" + (f" ({run})" if run else ""),
                 fontsize="medium")
    ax.set_xlabel(time_label(dated, settings))
    ax.set_ylabel(EXPONENT_LABELS[exponent])
    ax.grid(True, color="0.92", linewidth=0.6)
    _legend(ax, len(ax.get_legend_handles_labels()[0]))
    return ax


def plot_frame(frame, ax=None, exponent: str = "hurst"):
    """The figure of the frame of many series that ``estimate`` gives for a DataFrame: one
    exponent against time, one colour and one legend entry per series.

    Parameters
    ----------
    frame : pandas.DataFrame
        The result of ``estimate`` for a DataFrame (its column ``series`` names each row's series).
    ax : matplotlib.axes.Axes, optional
        Where to draw; a new figure's axes when None.
    exponent : str, default "hurst"
        "hurst" or "spectral".

    Returns
    -------
    matplotlib.axes.Axes
        The axes drawn on: per series and per segment its band, its weighted estimate (dashed)
        and the program's values (solid) in the series' colour, nothing drawn across a gap; the
        dates of the frame's index where it is dated, the time marks otherwise. Series without
        windows are left out, and one line beneath the figure names them.

    Raises
    ------
    TypeError
        frame is not such a result (it has no column ``series``).

    Examples
    --------
    >>> import matplotlib; matplotlib.use("Agg")
    >>> import numpy as np, pandas as pd, quorvelantix as qx
    >>> g = np.random.default_rng(3)
    >>> x = pd.DataFrame({"a": g.standard_normal(2048), "b": np.cumsum(g.standard_normal(2048))})
    >>> ax = qx.plot_frame(qx.estimate(x, window=512, shift=128))
    >>> ax.get_legend_handles_labels()[1]
    ['a', 'b']
    """
    _checked_exponent(exponent)
    if "series" not in getattr(frame, "columns", ()):
        raise TypeError("frame is not the result of estimate for a DataFrame: it has no column 'series'")
    ax = _axes(ax, 10.0, 5.6)
    settings = frame.attrs.get("settings") or {}
    names = list(dict.fromkeys(list(frame.attrs.get("filled", {})) + list(frame["series"].unique())))
    index = frame.index
    dated = type(index).__name__ in ("DatetimeIndex", "PeriodIndex")
    drawn, empty = 0, []
    for k, name in enumerate(names):
        rows = frame[(frame["series"] == name).to_numpy()]
        if len(rows) == 0:
            empty.append(str(name))
            continue
        x, _ = _x_of(rows.index if dated else None, rows["time_exact"].to_numpy())
        column = (lambda c, rows=rows: rows[c].to_numpy() if c in rows.columns else None)
        _draw_rows(ax, x, column, exponent, f"C{drawn % 10}", str(name), False)
        drawn += 1
    run = run_text(settings)
    ax.set_title(f"{drawn} series: {EXPONENT_NAMES[exponent]}" + (f" ({run})" if run else "")
                 + "\nsolid: the program's estimate; dashed and band: the weighted estimate and its 95% interval"
                 + ("; x: not trusted" if "wls_trusted" in frame.columns and not frame["wls_trusted"].all() else ""),
                 fontsize="medium")
    if drawn == 0:
        _no_windows(ax, "no windows: every series is shorter than one window")
        return ax
    _references(ax, exponent)
    ax.set_xlabel(time_label(dated, settings))
    ax.set_ylabel(EXPONENT_LABELS[exponent])
    ax.grid(True, color="0.92", linewidth=0.6)
    _legend(ax, drawn)
    if empty:
        ax.annotate(f"no windows (shorter than one window), not drawn: {', '.join(empty)}", (0, 0),
                    xycoords="figure fraction", xytext=(4, 4), textcoords="offset points", fontsize="small",
                    color="0.3")
    return ax


def plot_logscale(e, k, ax=None):
    """Estimate.plot_logscale (its docstring says what is drawn)."""
    k = operator.index(k)
    if not -len(e) <= k < len(e):
        raise IndexError(f"k = {k}: the estimate has {len(e)} windows")
    k %= len(e)
    ax = _axes(ax, 7.5, 5.2)
    settings = e._settings or {}
    levels = np.arange(1, e.levels_used + 1)
    energy = e.level_log2_energy[k].astype(np.float64)
    y = energy - e.level_bias[k]
    half = _core.INTERVAL_Z * np.sqrt(e.level_variance[k])
    ax.errorbar(levels, y, yerr=half, fmt="o", color="C0", capsize=3,
                label="log2 energy − bias, with its 95% bar")
    first, last = fit_levels(e._values.get, k, e._fit_levels, e.levels_used)
    fitted = (levels >= first) & (levels <= last) & np.isfinite(y)
    curve = getattr(e, "level_fit", None)
    if fitted.sum() >= 2 and np.isfinite(e.spectral_wls[k]):
        span = levels[fitted][[0, -1]]
        label = f"weighted fit, levels {span[0]}-{span[-1]}: spectral exponent {e.spectral_wls[k]:.3f}"
        if curve is not None and np.isfinite(curve[k]).sum() >= 2:  # the fitted process, with its bend
            drawn = np.isfinite(curve[k])
            ax.plot(levels[drawn], curve[k][drawn], "-", color="C0", label=label)
        else:  # an estimate made before the fit kept its values: the line of its slope
            w = 1.0 / e.level_variance[k][fitted]
            centre, mean = np.average(levels[fitted], weights=w), np.average(y[fitted], weights=w)
            ax.plot(span, mean + e.spectral_wls[k] * (span - centre), "-", color="C0", label=label)
    shown = np.isfinite(energy)
    if shown.sum() >= 2 and np.isfinite(e.spectral[k]):
        centre, mean = levels[shown].mean(), energy[shown].mean()
        ax.plot(levels[[0, -1]], mean + float(e.spectral[k]) * (levels[[0, -1]] - centre), ":",
                color="k", label=f"the program's slope (its own wavelet and coefficients): {float(e.spectral[k]):.3f}")
    when = (f"last sample {_date_text(e.timestamp[k])}" if e.timestamp is not None
            else f"last sample at time mark {float(e.time_exact[k]):g}")
    run = run_text(settings)
    ax.set_title(f"{settings.get('name') or 'series'}: logscale diagram of window {k} ({when})"
                 + (f"\n{run}" if run else ""), fontsize="medium")
    ax.set_xlabel("level j (1 = finest; scale 2^j samples)")
    ax.set_ylabel("log2 of the mean squared detail coefficient")
    ax.set_xticks(levels)
    ax.grid(True, color="0.92", linewidth=0.6)
    _legend(ax, 1)
    return ax


def _date_text(when):
    """A date of the timestamp column as a title shows it: without the time of day at midnight."""
    if hasattr(when, "to_timestamp"):  # a Period: as pandas writes it (2001-03 for a month)
        return str(when)
    return str(when.date()) if hasattr(when, "date") and when == when.normalize() else str(when)


def fit_levels(column, k, asked, levels_used):
    """The first and last level of window k's weighted fit: its wls_first_level and
    wls_last_level where the result has them, else the levels asked for (j1, j2) or (j1, None),
    else all levels."""
    first, last = column("wls_first_level"), column("wls_last_level")
    if first is not None and last is not None:
        return int(first[k]), int(last[k])
    if isinstance(asked, (tuple, list)) and len(asked) == 2:
        return int(asked[0]), int(asked[1]) if asked[1] is not None else levels_used
    return 1, levels_used
