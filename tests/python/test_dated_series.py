"""A dated pandas Series: its timestamp column is the index value of each window's last sample and
indexes to_frame(), while the rows (time included) stay the program's; times that do not grow
and t0 or dt given as times are refused by name. read_results(times=...) gives the table's
times of a prepared folder, and the console route (tools/prepare, the program, tools/plot-results)
puts each window's last sample at the same time as estimate on the dated Series."""

import datetime
import os
import subprocess
import sys
import warnings

import numpy as np
import pandas as pd
import pytest

import quorvelantix as qx
from conftest import PROGRAM, SOURCE, random_walk

WINDOW, SHIFT = 64, 16


def business_days(start, count):
    return pd.bdate_range(start, periods=count + 1).delete(37)  # a holiday too


@pytest.mark.parametrize("index", [
    pd.date_range("2020-02-27", periods=400, freq="D"),
    business_days("1998-01-01", 400),
    pd.DatetimeIndex(["2024-03-01 09:00"]).append(pd.date_range("2024-03-01 10:00", periods=399, freq="10min")),
    pd.period_range("1749-01", periods=400, freq="M"),
], ids=["daily", "business days", "a log with a pause", "monthly periods"])
@pytest.mark.parametrize("gaps", ["refuse", "split"])
def test_timestamp_is_the_index_of_each_window_end(index, gaps):
    x = random_walk(5, len(index))
    if gaps == "split":
        x[150:153] = np.nan
    r = qx.estimate(pd.Series(x, index=index), WINDOW, SHIFT, gaps=gaps)
    plain = qx.estimate(x, WINDOW, SHIFT, gaps=gaps)
    assert r.rows_text() == plain.rows_text()  # the program's rows, float32 time included
    assert np.array_equal(r.time, plain.time) and r.time.dtype == np.float32
    assert type(r.timestamp) is type(index) and r.timestamp.name == "timestamp"
    assert list(r.timestamp) == [index[k + WINDOW - 1] for k in r.first_sample.tolist()]
    frame = r.to_frame()
    assert frame.index.equals(r.timestamp) and frame.index.name == "timestamp"
    assert list(frame.columns) == list(plain.to_frame().columns)
    assert plain.timestamp is None and isinstance(plain.to_frame().index, pd.RangeIndex)


def test_a_series_without_dates_is_as_before():
    x = random_walk(2, 300)
    for series in (pd.Series(x), pd.Series(x, index=np.arange(300) * 0.5)):
        r = qx.estimate(series, WINDOW, SHIFT)
        assert r.timestamp is None and r.to_frame().equals(qx.estimate(x, WINDOW, SHIFT).to_frame())


@pytest.mark.parametrize("index,message", [
    (pd.date_range("2020-01-01", periods=300).delete(40).insert(100, pd.Timestamp("2020-01-05")),
     r"^x.index\[100\] = 2020-01-05 00:00:00: the times of a dated series grow from sample to sample, found "
     r"2020-01-05 00:00:00 after 2020-04-10 00:00:00 \(sort the series and drop repeated times\)$"),
    (pd.date_range("2020-01-01", periods=299).insert(7, pd.Timestamp("2020-01-07")),
     r"^x.index\[7\] = 2020-01-07 00:00:00: .* found 2020-01-07 00:00:00 again"),
    (pd.date_range("2020-01-01", periods=299).insert(9, pd.NaT),
     r"^x.index\[9\] is NaT: a dated series has a time at every sample$"),
])
def test_times_that_do_not_grow_are_refused(index, message):
    with pytest.raises(ValueError, match=message):
        qx.estimate(pd.Series(random_walk(1, 300), index=index), WINDOW, SHIFT)


@pytest.mark.parametrize("name,value", [
    ("t0", pd.Timestamp("2020-01-01")), ("dt", pd.Timedelta(days=1)), ("t0", np.datetime64("2020-01-01")),
    ("dt", datetime.timedelta(hours=1)), ("t0", pd.Period("2020-01", freq="M")), ("t0", datetime.date(2020, 1, 1)),
])
def test_times_as_t0_or_dt_are_refused_by_name(name, value):
    with pytest.raises(qx.ArgumentTypeError, match=rf"^{name} = .*: {name} is a number \(the time marks of the "
                                                   r"program's rows\); for dates, pass the dated series instead"):
        qx.estimate(random_walk(1, 300), WINDOW, SHIFT, **{name: value})


def prepare_and_run(tmp_path, times, values, *options):
    table = tmp_path / "table.csv"
    table.write_text("when,x\n" + "".join(f"{t},{v:.9g}\n" for t, v in zip(times, values)))
    out = tmp_path / "prepared"
    env = dict(os.environ, QX_PYTHON_DIR=os.path.dirname(os.path.dirname(qx.__file__)))
    done = subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "prepare"), "table", str(table), "--time",
                           "when", "--column", "x", "--window", str(WINDOW), "--shift", str(SHIFT), "--out", str(out),
                           *options], capture_output=True, text=True, env=env)
    assert done.returncode == 0, done.stderr
    folders = [out] if not (out / "x.part1").exists() else sorted(out.glob("x.part*"))
    for folder in folders:
        with open(folder / "answers.txt", "rb") as answers:
            subprocess.run([PROGRAM], cwd=folder, stdin=answers, capture_output=True, check=True)
    return out, [folder / qx.layout.RESULT_FOLDER / qx.layout.result_name("x.txt") for folder in folders]


def plot_results_tool():
    sys.path.insert(0, os.path.join(SOURCE, "tools"))
    import qx_bootstrap
    return qx_bootstrap.load_file("plot_results", os.path.join(SOURCE, "tools", "plot-results"))


@pytest.mark.parametrize("index,text", [
    (business_days("1998-01-01", 500), "%Y-%m-%d"),
    (pd.date_range("2024-03-01 09:00", periods=500, freq=pd.Timedelta(hours=1)), "%Y-%m-%d %H:%M"),
    (pd.date_range("1749-01-01", periods=500, freq="MS"), "%Y-%m"),
], ids=["business days (a map)", "hours", "months"])
def test_console_route_and_estimate_give_each_window_end_the_same_time(tmp_path, index, text):
    x = random_walk(9, len(index))
    out, (result,) = prepare_and_run(tmp_path, index.strftime(text), x)
    expected = qx.estimate(pd.Series(x, index=index), WINDOW, SHIFT).timestamp
    read = qx.read_results(result, times=True)
    assert list(read.index) == list(expected) and read.index.name == "timestamp"
    assert list(plot_results_tool().read_result_file(str(result)).when) == list(expected)
    if (out / "times.csv").exists():  # the map given by its path reads the same
        assert list(qx.read_results(result, times=out / "times.csv").index) == list(expected)


def test_read_results_of_a_split_part_and_where_the_times_are_missing(tmp_path):
    index = business_days("2001-01-01", 300)
    x = random_walk(3, 300).astype(float)
    x[120:122] = np.nan  # written as nan: a gap to prepare table
    out, results = prepare_and_run(tmp_path, index.strftime("%Y-%m-%d"), x, "--gaps", "split")
    expected = qx.estimate(pd.Series(x, index=index), WINDOW, SHIFT, gaps="split").timestamp
    read = [qx.read_results(path, times=True).index for path in results]
    assert list(read[0].append(read[1])) == list(expected)
    assert qx.read_results(results[0]).index.equals(pd.RangeIndex(len(read[0])))
    (out / "prepare.json").unlink()
    with pytest.raises(ValueError, match=r"times=True, but neither .*x.part1 nor the folder above holds a "
                                         r"prepare.json of tools/prepare table"):
        qx.read_results(results[0], times=True)
    (tmp_path / "short.csv").write_text("sample,line,time\n1,2,2001-01-01\n")
    with pytest.raises(ValueError, match=r"line 1: time mark 64 has no time in .*short.csv$"):
        qx.read_results(results[0], times=tmp_path / "short.csv")


@pytest.mark.parametrize("index,gaps,bad,named", [
    (pd.date_range("1990-01-01", periods=300, freq="D"), "refuse", 4, "sample 4 (1990-01-05) is nan: "),
    (pd.date_range("2024-03-01 09:00", periods=300, freq="10min"), "refuse", 7, "sample 7 (2024-03-01 10:10:00) is nan: "),
    (pd.period_range("1749-01", periods=300, freq="M"), "refuse", 12, "sample 12 (1750-01) is nan: "),
    (pd.period_range("1749-01", periods=300, freq="M"), "interpolate", 0, "sample 0 (1749-01) is nan before the first"),
], ids=["daily", "ten minutes", "monthly", "a gap first"])
def test_a_refused_sample_of_a_dated_series_is_named_by_its_time(index, gaps, bad, named):
    x = random_walk(9, len(index))
    x[bad] = np.nan
    for given, prefix in ((pd.Series(x, index=index), ""),
                          (pd.DataFrame({"level": x, "flow": random_walk(10, len(index))}, index=index),
                           "series 'level': ")):
        with pytest.raises(ValueError) as raised:
            qx.estimate(given, WINDOW, gaps=gaps)
        assert str(raised.value).startswith(prefix + named)


@pytest.mark.parametrize("name,values,said", [
    ("year", np.arange(1700, 2000), "column 'year' is named like the times"),
    ("Year", np.arange(1700, 2000) + 0.5, "column 'Year' is named like the times"),
    ("decimal_year", np.linspace(1700, 1725, 300), "column 'decimal_year' is named like the times"),
    ("DATES", np.arange(300.0), "column 'DATES' is named like the times"),
    ("n", np.arange(20000101, 20000101 + 600, 2), "column 'n' grows by whole steps, 20000101 to 20000699"),
    ("flow", random_walk(3, 300), None),
    ("count", np.cumsum(np.r_[1, np.zeros(299)]), None),  # does not grow: a series
    ("yearly_mean", random_walk(4, 300), None),  # "year" is not a word of it
], ids=["year", "Year", "decimal_year", "DATES", "whole steps", "a series", "flat", "yearly_mean"])
def test_a_column_that_looks_like_the_times_is_said_and_analysed(name, values, said):
    frame = pd.DataFrame({name: values, "level": random_walk(5, 300)})
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        got = qx.estimate(frame, WINDOW, shift=WINDOW)
    about = [str(w.message) for w in seen if str(w.message).startswith("column ")]
    assert all(w.filename == __file__ for w in seen if str(w.message).startswith("column "))  # the caller's line
    if said is None:
        assert about == []
    else:
        assert len(about) == 1 and about[0].startswith(said + ": it is analysed as a series")
        assert f"x.drop(columns={name!r})" in about[0] and "t0 and dt" in about[0]
    assert list(pd.unique(got["series"])) == [name, "level"]  # analysed all the same
