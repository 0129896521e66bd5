"""The figures of an Estimate and of a frame of many series, checked on matplotlib's objects: the
date axis, the title, no line or band across a gap between segments, the weighted estimate the
band belongs to (hurst_wls where the result has it, else (spectral_wls - 1) / 2), the windows the
weighted fit does not trust, one legend entry per series, and words where there is no window."""

import warnings

import matplotlib

matplotlib.use("Agg")
import matplotlib.colors  # noqa: E402
import matplotlib.dates as mdates  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402
import pytest  # noqa: E402

import quorvelantix as qx  # noqa: E402


@pytest.fixture(autouse=True)
def close_figures():
    yield
    plt.close("all")


def walk(seed, n):
    return np.cumsum(np.random.default_rng(seed).standard_normal(n))


def line(ax, prefix):
    """The first line whose legend label starts with prefix."""
    return next(l for l in ax.get_lines() if l.get_label().startswith(prefix))


def x_spans(ax, colour=None):
    """(first, last) on the time axis of every line and band drawn (of one colour), in axis units."""
    drawn = [np.asarray(l.get_xdata()) for l in ax.get_lines()
             if len(l.get_xdata()) > 1 and l.get_linestyle() not in ("None", ":")  # not the reference lines
             and (colour is None or l.get_color() == colour)]
    spans = [mdates.date2num(x) if x.dtype.kind in "OM" else x for x in drawn]
    spans = [(float(np.min(x)), float(np.max(x))) for x in spans]
    spans += [(float(p.vertices[:, 0].min()), float(p.vertices[:, 0].max()))
              for c in ax.collections for p in c.get_paths()
              if colour is None or matplotlib.colors.same_color(c.get_facecolor()[0][:3], colour)]
    return spans


def test_a_dated_series_is_drawn_against_its_dates_with_a_title_and_a_legend_beneath():
    days = pd.bdate_range("2001-01-02", periods=2000)  # business days: weekends missing
    e = qx.estimate(pd.Series(walk(1, 2000), index=days, name="index_close"), window=256, shift=64)
    ax = e.plot()
    program = line(ax, "the program's estimate")
    assert [pd.Timestamp(t) for t in program.get_xdata()] == list(e.timestamp)
    assert isinstance(ax.xaxis.get_major_formatter(), (mdates.AutoDateFormatter, mdates.ConciseDateFormatter))
    assert ax.get_xlabel() == "date of the window's last sample"
    assert ax.get_title() == f"index_close: Hurst exponent, {len(e)} windows (windows of 256 samples, shift 64, trend order 1)"
    ax.figure.canvas.draw()
    legend, plot_area = ax.get_legend().get_window_extent(), ax.get_window_extent()
    assert legend.y1 <= plot_area.y0  # beneath the axes, over none of the data
    margin = [t.get_text() for t in ax.texts]
    assert margin == ["white noise (H = -0.5)", "1/f noise (H = 0)", "random walk (H = 0.5)"]
    assert all(t.get_window_extent().x0 >= plot_area.x1 for t in ax.texts)

    months = pd.period_range("1749-01", periods=1200, freq="M")  # a PeriodIndex: the start of each month
    e = qx.estimate(pd.Series(np.abs(walk(2, 1200)), index=months, name="sunspots"), window=256, shift=32)
    ax = e.plot(exponent="spectral")
    assert pd.Timestamp(line(ax, "the program's estimate").get_xdata()[0]) == e.timestamp[0].to_timestamp()
    assert ax.get_title().startswith("sunspots: spectral exponent")
    assert e.plot_logscale(2).get_title().startswith(f"sunspots: logscale diagram of window 2 (last sample {e.timestamp[2]})")


def test_an_undated_series_says_what_its_time_marks_are():
    cases = [({}, "first sample at 0, step 1"), ({"t0": 1600, "dt": 0.25}, "first sample at 1600, step 0.25")]
    for arguments, convention in cases:
        e = qx.estimate(walk(3, 1000), window=128, shift=64, **arguments)
        ax = e.plot()
        assert ax.get_xlabel() == f"time mark of the window's last sample ({convention})"
        assert list(line(ax, "the program's estimate").get_xdata()) == list(e.time_exact)
        assert ax.get_title().startswith("series: Hurst exponent")


def test_nothing_is_drawn_across_a_gap_between_segments():
    weeks = pd.date_range("1975-01-05", periods=1500, freq="W")
    x = walk(4, 1500)
    x[600:640] = np.nan
    e = qx.estimate(pd.Series(x, index=weeks, name="co2"), window=128, shift=16, gaps="split")
    assert set(e.segment) == {0, 1}
    before = mdates.date2num(e.timestamp[e.segment == 0][-1].to_pydatetime())
    after = mdates.date2num(e.timestamp[e.segment == 1][0].to_pydatetime())
    ax = e.plot()
    spans = x_spans(ax)
    assert len(spans) >= 6  # band, weighted estimate, program: one of each per segment
    assert not [s for s in spans if s[0] <= before and s[1] >= after]
    labels = ax.get_legend_handles_labels()[1]
    assert len(labels) == len(set(labels))  # each kind of mark once in the legend


def test_the_weighted_estimate_the_band_belongs_to_and_the_windows_it_does_not_trust():
    e = qx.estimate(walk(5, 3000), window=512, shift=128)
    values = dict(e._values)
    assert "spectral_wls" in values
    # without hurst_wls and wls_trusted (results made before them): (spectral_wls - 1) / 2, all trusted
    bare = qx.Estimate({k: v for k, v in values.items() if k not in ("hurst_wls", "wls_trusted")},
                       e._fit_levels, e._settings)
    ax = bare.plot()
    np.testing.assert_allclose(line(ax, "weighted estimate (hurst_wls)").get_ydata(), (values["spectral_wls"] - 1) / 2)
    assert not [l for l in ax.get_lines() if "not trust" in l.get_label()]
    estimate, low, high, trusted = bare.weighted("hurst")
    assert trusted.all() and np.all((low <= estimate) & (estimate <= high))
    # with them: hurst_wls as given, crosses on the windows not trusted
    given = np.linspace(0.1, 0.9, len(e))
    flags = np.ones(len(e), dtype=bool)
    flags[[1, 4]] = False
    full = qx.Estimate({**values, "hurst_wls": given, "wls_trusted": flags}, e._fit_levels, e._settings)
    ax = full.plot()
    np.testing.assert_allclose(line(ax, "weighted estimate (hurst_wls)").get_ydata(), given)
    crosses = line(ax, "window the weighted fit does not trust")
    np.testing.assert_allclose(crosses.get_xdata(), e.time_exact[[1, 4]])
    np.testing.assert_allclose(crosses.get_ydata(), given[[1, 4]])
    ax = full.plot(exponent="spectral")  # spectral_wls is the weighted spectral exponent either way
    np.testing.assert_allclose(line(ax, "weighted estimate (spectral_wls)").get_ydata(), values["spectral_wls"])


def test_the_logscale_fit_spans_the_window_s_own_levels_where_the_result_has_them():
    e = qx.estimate(walk(6, 3000), window=1024, shift=512, levels=(2, 6))
    ax = e.plot_logscale(1)
    fitted = line(ax, "weighted fit")  # the fitted process at each level asked for
    assert list(fitted.get_xdata()) == [2, 3, 4, 5, 6]
    assert list(fitted.get_ydata()) == list(e.level_fit[1][1:6])
    # an estimate made before the fit kept its values: the line of its slope over the window's own levels
    own = {key: value for key, value in e._values.items() if key != "level_fit"}
    own.update(wls_first_level=np.full(len(e), 3, np.int32), wls_last_level=np.full(len(e), 5, np.int32))
    ax = qx.Estimate(own, e._fit_levels, e._settings).plot_logscale(1)
    assert list(line(ax, "weighted fit").get_xdata()) == [3, 5]
    assert ax.get_title() == (f"series: logscale diagram of window 1 (last sample at time mark {e.time_exact[1]:g})\n"
                              "windows of 1024 samples, shift 512, trend order 1")


def test_a_series_shorter_than_a_window_gets_words_not_an_empty_axis():
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        e = qx.estimate(np.ones(50), window=64)
    ax = e.plot()
    assert not ax.axison and not ax.get_lines()
    assert [t.get_text() for t in ax.texts] == ["no windows: the series (50 samples) is shorter than one window of 64 samples"]


def test_a_frame_of_series_has_one_colour_and_one_legend_entry_per_series():
    days = pd.bdate_range("1991-07-01", periods=1500)
    frame = pd.DataFrame({"DAX": walk(7, 1500), "SMI": walk(8, 1500), "short": np.nan}, index=days)
    frame.iloc[:40, 2] = 1.0
    frame.iloc[700:720, 1] = np.nan
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        f = qx.estimate(frame, window=256, shift=64, gaps="split")
    ax = qx.plot_frame(f)
    assert ax.get_legend_handles_labels()[1] == ["DAX", "SMI"]
    colours = {name: handle.get_color() for name, handle in zip(("DAX", "SMI"), ax.get_legend_handles_labels()[0])}
    assert colours["DAX"] != colours["SMI"]
    for name, segments in (("DAX", 1), ("SMI", 2)):  # weighted estimate and program per segment, in its colour
        assert len([l for l in ax.get_lines() if l.get_color() == colours[name]]) == 2 * segments
    smi = f[f["series"] == "SMI"]
    before = mdates.date2num(smi.index[smi["segment"] == 0][-1].to_pydatetime())
    after = mdates.date2num(smi.index[smi["segment"] == 1][0].to_pydatetime())
    assert len(x_spans(ax, colours["SMI"])) == 6
    assert not [s for s in x_spans(ax, colours["SMI"]) if s[0] <= before and s[1] >= after]
    assert ax.get_xlabel() == "date of the window's last sample"
    assert ax.get_title().startswith("2 series: Hurst exponent (windows of 256 samples, shift 64, trend order 1)")
    assert [t.get_text() for t in ax.texts if t.get_text().startswith("no windows")] == [
        "no windows (shorter than one window), not drawn: short"]
    with pytest.raises(TypeError, match="no column 'series'"):
        qx.plot_frame(qx.estimate(walk(1, 300), 128).to_frame())
