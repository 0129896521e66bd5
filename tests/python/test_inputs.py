"""What a series may be: numpy arrays of any integer or float type (masked values gaps), read-only
and strided ones, memoryviews, lists, pandas Series of numpy or nullable dtypes (pd.NA a gap),
each giving the rows of the same values as float32; anything else is refused naming what was
given and what is taken. A result without rows warns, naming the lengths and the window."""

import array
import warnings

import numpy as np
import pandas as pd
import pytest

import quorvelantix as qx
from conftest import random_walk

X = random_walk(7, 700)
WHOLE = np.round(X * 100)
GAPS = [100, 101, 400]  # positions made gaps in the cases that have them
X_GAPS = X.copy()
X_GAPS[GAPS] = np.nan


def read_only(a):
    a = a.copy()
    a.flags.writeable = False
    return a


def nullable(dtype, values):
    s = pd.Series(values, dtype=dtype)
    s[GAPS] = pd.NA
    return s


def with_na_objects(values):
    items = values.tolist()
    for i in GAPS:
        items[i] = pd.NA
    return items


# name, the series as given, the float32 samples it stands for
TAKEN = [
    ("list", X.tolist(), X),
    ("float64", X.astype(np.float64), X),
    ("float16", X.astype(np.float16), X.astype(np.float16).astype(np.float32)),
    ("int64", WHOLE.astype(np.int64), WHOLE.astype(np.float32)),
    ("int16", WHOLE.astype(np.int16), WHOLE.astype(np.float32)),
    ("uint32", np.abs(WHOLE).astype(np.uint32), np.abs(WHOLE).astype(np.float32)),
    ("read-only", read_only(X), X),
    ("strided", np.repeat(X, 2)[::2], X),
    ("reversed", X[::-1].copy()[::-1], X),
    ("memoryview float32", memoryview(X), X),
    ("memoryview of array('d')", memoryview(array.array("d", X.astype(np.float64))), X),
    ("Series float32", pd.Series(X), X),
    ("Series Float64 with pd.NA", nullable("Float64", X.astype(np.float64)), X_GAPS),
    ("Series Int64 with pd.NA", nullable("Int64", WHOLE.astype(np.int64)),
     np.where(np.isnan(X_GAPS), np.nan, WHOLE).astype(np.float32)),
    ("Series object with pd.NA", pd.Series(with_na_objects(X.astype(np.float64)), dtype=object), X_GAPS),
    ("list with pd.NA", with_na_objects(X.astype(np.float64)), X_GAPS),
    ("masked", np.ma.masked_array(X, mask=np.isin(np.arange(len(X)), GAPS)), X_GAPS),
    ("masked int32", np.ma.masked_array(WHOLE.astype(np.int32), mask=np.isin(np.arange(len(X)), GAPS)),
     np.where(np.isnan(X_GAPS), np.nan, WHOLE).astype(np.float32)),
]


def assert_same(a, b):
    assert len(a) > 0
    for c in qx.COLUMNS:
        assert getattr(a, c.name).tobytes() == getattr(b, c.name).tobytes(), c.name


@pytest.mark.parametrize("given,samples", [c[1:] for c in TAKEN], ids=[c[0] for c in TAKEN])
def test_series_types_give_the_rows_of_their_float32_values(given, samples):
    before = np.array(given, copy=True) if isinstance(given, np.ndarray) else None
    assert_same(qx.estimate(given, 128, 16, gaps="split"), qx.estimate(samples, 128, 16, gaps="split"))
    if isinstance(given, np.ma.MaskedArray):
        assert np.array_equal(np.ma.getdata(given), np.ma.getdata(before))  # the caller's data untouched


def test_a_gap_is_refused_by_its_index_unless_split():
    with pytest.raises(ValueError, match=r"^sample 100 is nan: samples are finite"):
        qx.estimate(nullable("Float64", X.astype(np.float64)), 128)


ACCEPTED = qx._series._SERIES_KINDS
REFUSED = [
    ("bool", np.ones(300, bool), "x holds bool values"),
    ("complex", np.ones(300, complex), "x holds complex128 values"),
    ("None in a list", [1.0, None, 2.0], "x holds object values (NoneType at 1)"),
    ("nullable boolean", pd.Series([True, None] * 100, dtype="boolean"), "x holds boolean values"),
    ("datetimes", pd.Series(pd.date_range("2020-01-01", periods=300)), "x holds datetime64[ns] values"),
    ("category", pd.Series([1.0, 2.0] * 150, dtype="category"), "x holds category values"),
    ("masked bool", np.ma.masked_array(np.ones(300, bool)), "x holds bool values"),
    ("text Series", pd.Series(["a"] * 300), "x holds object values (str at 0)"),
]


@pytest.mark.parametrize("given,shown", [c[1:] for c in REFUSED], ids=[c[0] for c in REFUSED])
def test_other_series_are_refused_naming_what_was_given_and_what_is_taken(given, shown):
    with pytest.raises(qx.ArgumentTypeError) as raised:
        qx.estimate(given, 64)
    assert str(raised.value) == f"{shown}: a series holds {ACCEPTED}"


def test_more_dimensions_are_refused():
    with pytest.raises(ValueError, match=r"^x has 2 dimensions: a series is 1-D$"):
        qx.estimate(np.ma.masked_array(np.zeros((2, 100))), 64)


def test_no_rows_warns_with_the_lengths_and_the_window():
    with pytest.warns(UserWarning) as warned:
        r = qx.estimate(X[:100], 128)
    assert len(r) == 0
    assert [str(w.message) for w in warned] == [
        "the estimate has no rows: the series holds 100 samples, fewer than the window (128)"]
    assert warned[0].filename == __file__  # the caller's line
    gappy = X[:300].copy()
    gappy[[99, 200]] = np.nan
    with pytest.warns(UserWarning, match=r"the longest run of finite samples holds 100 samples \(the series 300\), "
                                         r"fewer than the window \(128\)$"):
        qx.estimate(gappy, 128, gaps="split")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert len(qx.estimate(X[:128], 128)) == 1
        assert len(qx.estimate(gappy, 100, gaps="split")) == 1  # two runs hold no window: no warning
