"""Arguments are checked, not clamped: every rule raises ValueError naming the argument, the
value and the rule (a wrong type raises qx.ArgumentTypeError, a TypeError that is also a
ValueError); a non-finite sample raises with its index unless gaps="split", which gives
the rows of each run of finite samples as if each were analysed on its own."""

import numpy as np
import pytest

import quorvelantix as qx
from conftest import random_walk

X = random_walk(1, 300)

# keyword arguments over estimate(X, window=64), and the whole message; a message ending in
# "(type)" is an ArgumentTypeError
REFUSED = [
    ({"window": 63}, "window = 63: a window holds at least 64 samples"),
    ({"window": -1}, "window = -1: a window holds at least 64 samples"),
    ({"window": 2**30 + 1}, "window = 1073741825: a window holds at most 1073741824 samples"),
    ({"window": 64.5}, "window = 64.5: window is a whole number"),
    ({"window": True}, "window = True: window is a whole number (type)"),
    ({"window": "64"}, "window = '64': window is a whole number (type)"),
    ({"window": None}, "window = None: window is a whole number (type)"),
    ({"window": 2**64}, "window = 18446744073709551616: window is a whole number within 64 bits"),
    ({"window": 1e300}, "window = 1e+300: window is a whole number within 64 bits"),
    ({"shift": 0}, "shift = 0: the shift is at least 1 and at most the window (64)"),
    ({"shift": 65}, "shift = 65: the shift is at least 1 and at most the window (64)"),
    ({"shift": 1.5}, "shift = 1.5: shift is a whole number"),
    ({"t0": 1e39}, "t0 = 1e+39: the initial time is a finite 32-bit float"),
    ({"t0": "0"}, "t0 = '0': t0 is a number (type)"),
    ({"t0": float("nan")}, "t0 = nan: the initial time is a finite 32-bit float"),
    ({"dt": 0.0}, "dt = 0: the time step is above zero"),
    ({"dt": -0.5}, "dt = -0.5: the time step is above zero"),
    ({"dt": float("nan")}, "dt = nan: the time step is above zero"),
    ({"dt": float("inf")}, "dt = inf: the time step is a finite 32-bit float"),
    ({"dt": 1e39}, "dt = 1e+39: the time step is a finite 32-bit float"),
    ({"order": 0}, "order = 0: the trend order is between 1 and 10"),
    ({"order": 11}, "order = 11: the trend order is between 1 and 10"),
    ({"order": np.float64(2.5)}, "order = np.float64(2.5): order is a whole number"),
    ({"threads": -1}, "threads = -1: the number of threads is at least 1 (0: the processors available)"),
    ({"gaps": "skip"}, "gaps = 'skip': gaps is \"refuse\", \"split\", \"interpolate\" or \"drop\""),
    ({"gaps": 1}, "gaps = 1: gaps is a str (type)"),
    ({"levels": (0, 3)}, "levels = (0, 3): levels is \"auto\", a pair of whole numbers (j1, j2) or (j1, None), from 1"),
    ({"levels": (2, -1)}, "levels = (2, -1): levels is \"auto\", a pair of whole numbers (j1, j2) or (j1, None), from 1"),
    ({"levels": (2, 2)}, "levels = (2, 2): the levels of the weighted fit are \"auto\", (j1, j2) or (j1, None) (to the last level), whole numbers j1 < j2 from 1 to 3 (the levels of a window of 64)"),
    ({"levels": [1, 4]}, "levels = (1, 4): the levels of the weighted fit are \"auto\", (j1, j2) or (j1, None) (to the last level), whole numbers j1 < j2 from 1 to 3 (the levels of a window of 64)"),
    ({"levels": (3, None)}, "levels = (3, None): the levels of the weighted fit are \"auto\", (j1, j2) or (j1, None) (to the last level), whole numbers j1 < j2 from 1 to 3 (the levels of a window of 64)"),
    ({"levels": (1, 2.5)}, "levels = (1, 2.5): levels is \"auto\", a pair of whole numbers (j1, j2) or (j1, None)"),
    ({"levels": (1, 2, 3)}, "levels = (1, 2, 3): levels is \"auto\", a pair of whole numbers (j1, j2) or (j1, None) (type)"),
    ({"levels": 3}, "levels = 3: levels is \"auto\", a pair of whole numbers (j1, j2) or (j1, None) (type)"),
    ({"levels": "13"}, "levels = '13': levels is \"auto\", a pair of whole numbers (j1, j2) or (j1, None)"),
    ({"fit_wavelet": 5}, "fit_wavelet = 5: the wavelet of the weighted fit is 0 (the one the entropy choice picked in "
                           "each window) or a code 4, 6, ..., 20 or 108, 110, ..., 120"),
    ({"fit_wavelet": 2}, "fit_wavelet = 2: the wavelet of the weighted fit is 0 (the one the entropy choice picked in "
                           "each window) or a code 4, 6, ..., 20 or 108, 110, ..., 120"),
    ({"boundary": "cut"}, "boundary = 'cut': boundary is \"wrap\" or \"exclude\""),
]


@pytest.mark.parametrize("changed,message", REFUSED, ids=[m.split(":")[0] for _, m in REFUSED])
def test_argument_rules(changed, message):
    arguments = {"window": 64, **changed}
    if message.startswith("order = np.float64") and repr(np.float64(2.5)) == "2.5":
        message = "order = 2.5: order is a whole number"  # numpy before 2 shows scalars bare
    kind = qx.ArgumentTypeError if message.endswith(" (type)") else ValueError
    with pytest.raises(kind) as raised:
        qx.estimate(X, **arguments)
    assert str(raised.value) == message.removesuffix(" (type)")
    assert isinstance(raised.value, ValueError) and (kind is ValueError) != isinstance(raised.value, TypeError)


def test_accepted_edges():
    """The bounds themselves are accepted, and whole numbers of other types read as ints."""
    for arguments in ({"window": 64, "shift": 64}, {"window": np.int64(64), "order": 10}, {"window": 64.0},
                      {"window": 300, "shift": 1, "dt": 1e-30}):
        assert len(qx.estimate(X, **arguments)) >= 1


@pytest.mark.parametrize("x,kind,message", [
    (np.zeros((2, 100), np.float32), ValueError, "x has 2 dimensions: a series is 1-D"),
    (["1.5", "2.5"], TypeError, "x holds <U3 values: a series holds numbers"),
    ([1.0, None, 2.0], TypeError, "x holds object values (NoneType at 1): a series holds numbers"),
    (np.ones(100, bool), TypeError, "x holds bool values: a series holds numbers"),
], ids=["2-D", "text", "None", "bool"])
def test_samples_that_are_not_a_series(x, kind, message):
    with pytest.raises(kind) as raised:
        qx.estimate(x, 64)
    assert str(raised.value).startswith(message)  # then what a series may be (test_inputs.py)


@pytest.mark.parametrize("bad,shown", [(np.nan, "nan"), (np.inf, "inf"), (-np.inf, "-inf"), (1e39, "inf")])
def test_non_finite_sample(bad, shown):
    x = [float(v) for v in X]
    x[123] = bad  # 1e39 is above the float32 range: inf once taken as float32
    with pytest.raises(ValueError) as raised:
        qx.estimate(x, 64)
    assert str(raised.value) == (f"sample 123 is {shown}: samples are finite unless gaps is \"split\" (each run "
                                 "of finite samples analysed on its own), \"interpolate\" (a gap filled on the line "
                                 "between the values around it) or \"drop\" (the gaps left out)")


def test_gaps_split_equals_runs_one_by_one():
    x = random_walk(5, 1200)
    # runs: [0, 300) [301, 306)-less: [306, 700) [701, 740) (shorter than the window) [741, 1200)
    x[300] = np.nan
    x[301:306] = np.inf
    x[700] = -np.inf
    x[740] = np.nan
    runs = [(0, 300), (306, 700), (701, 740), (741, 1200)]
    window, shift, dt = 64, 5, 0.5
    got = qx.estimate(x, window, shift, t0=10.0, dt=dt, order=3, gaps="split")
    expected = []
    for segment, (begin, end) in enumerate(runs):
        alone = qx.estimate(x[begin:end], window, shift, t0=10.0 + begin * dt, dt=dt, order=3)
        frame = alone.to_frame()
        frame["segment"] = segment
        frame["first_sample"] += begin
        expected.append(frame)
    import pandas as pd
    expected = pd.concat(expected, ignore_index=True)
    frame = got.to_frame()
    assert list(frame.columns) == list(expected.columns)
    for name in frame.columns:
        a, b = frame[name].to_numpy(), expected[name].to_numpy()
        assert a.dtype == b.dtype and (np.array_equal(a, b, equal_nan=True)), name
    assert set(frame["segment"]) == {0, 1, 3}  # the third run holds no window
    # gaps="split" on a series without gaps is the series
    plain = qx.estimate(x[:300], window, shift, gaps="split").to_frame()
    assert plain.equals(qx.estimate(x[:300], window, shift).to_frame())
