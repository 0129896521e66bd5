"""A DataFrame is many series: each numeric column is estimated as its own call would, the
series shared among the threads, and the rows come in one long DataFrame with a `series`
column; columns that are not numeric are left aside."""

import warnings

import numpy as np
import pandas as pd
import pytest

import quorvelantix as qx
from conftest import random_walk

N = 1500
GAPPY = random_walk(3, N).astype(np.float64)
GAPPY[[200, 201, 900]] = np.nan
FRAME = pd.DataFrame({
    "walk": random_walk(1, N),
    "label": ["a"] * N,
    "gappy": GAPPY,
    "counts": pd.array(np.round(random_walk(2, N) * 10).astype(np.int64), dtype="Int64"),
    7: random_walk(4, N).astype(np.float16),
})
NUMERIC = ["walk", "gappy", "counts", 7]


@pytest.mark.parametrize("threads", [1, 3, 0])
def test_each_series_has_the_rows_of_its_own_call(threads):
    long = qx.estimate(FRAME, 128, 16, t0=5.0, dt=0.5, order=2, gaps="split", threads=threads)
    assert list(long.columns[:2]) == ["series", "time"]
    assert list(pd.unique(long["series"])) == NUMERIC
    for name in NUMERIC:
        alone = qx.estimate(FRAME[name], 128, 16, t0=5.0, dt=0.5, order=2, gaps="split").to_frame()
        mine = long[long["series"] == name].drop(columns="series").reset_index(drop=True)
        assert len(mine) > 0
        pd.testing.assert_frame_equal(mine, alone, check_exact=True)
    assert long.attrs["dropped"]["gappy"].tolist() == []


def test_gaps_rules_and_warnings_name_the_series():
    frame = pd.DataFrame({"x": GAPPY, "short": np.r_[np.full(N - 100, np.nan), np.ones(100)]})
    with pytest.warns(UserWarning) as warned:
        long = qx.estimate(frame, 128, 16, gaps="drop")
    assert long.attrs["dropped"]["x"].tolist() == [200, 201, 900]
    assert [str(w.message) for w in warned] == [
        "series 'x': 3 samples with missing values left out; the time marks after sample 200 no longer hold "
        "(each dropped sample moves the later samples one step earlier)",
        "series 'short': the estimate has no rows: the longest run of finite samples holds 100 samples "
        f"(the series {N}), fewer than the window (128)"]
    with pytest.raises(ValueError, match=r"^series 'x': sample 200 is nan: samples are finite"):
        qx.estimate(pd.DataFrame({"walk": random_walk(5, N), "x": GAPPY}), 128)


def test_a_frame_without_numeric_columns_is_refused():
    with pytest.raises(qx.ArgumentTypeError, match=r"^x is a DataFrame of object: a frame of series holds numeric columns$"):
        qx.estimate(pd.DataFrame({"a": ["x"] * 10}), 64)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert len(qx.estimate(FRAME[["walk"]], 128, 128)) == N // 128


def test_a_dated_frame_gives_rows_indexed_by_their_times():
    days = pd.bdate_range("2001-01-01", periods=N)
    frame = FRAME[["walk", "gappy"]].set_index(days)
    long = qx.estimate(frame, 128, 64, gaps="drop")
    assert long.index.name == "timestamp"
    for name in ("walk", "gappy"):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            alone = qx.estimate(frame[name], 128, 64, gaps="drop").to_frame()
        pd.testing.assert_frame_equal(long[long["series"] == name].drop(columns="series"), alone, check_exact=True)
