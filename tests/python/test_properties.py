"""Properties over generated inputs (Hypothesis, a fixed budget and a fixed seed, so a run is the
same every time): any 1-D float array with any arguments gives a documented exception, or the
rows of the program's result file for the same samples, the same on any number of threads; and
tools/prepare table on any small CSV bytes ends in a one-line message or a folder, never in a
traceback. Failing examples found here are kept below as explicit cases."""

import os
import subprocess
import sys
import warnings

import numpy as np
import pytest

hypothesis = pytest.importorskip("hypothesis", reason="Debian's python3-hypothesis (scripts/install-packages python)")
from hypothesis import HealthCheck, given, settings, strategies as st  # noqa: E402
from hypothesis.extra import numpy as hnp  # noqa: E402

import quorvelantix as qx  # noqa: E402
from conftest import SOURCE, result_bytes, run_program, write_series  # noqa: E402

BUDGET = settings(max_examples=int(os.environ.get("QX_HYPOTHESIS_EXAMPLES", "60")), derandomize=True,
                  deadline=None, database=None, suppress_health_check=[HealthCheck.function_scoped_fixture])

floats = st.floats(width=32, allow_nan=True, allow_infinity=True, allow_subnormal=True)
samples = st.integers(0, 400).flatmap(lambda n: hnp.arrays(np.float32, n, elements=floats))
arguments = st.fixed_dictionaries({
    "window": st.integers(60, 300),
    "shift": st.integers(0, 310),
    "order": st.integers(0, 11),
    "gaps": st.sampled_from(["refuse", "split", "interpolate", "drop", "skip"]),
    "t0": st.floats(-1e6, 1e6),
    "dt": st.floats(-1.0, 1e3),
})


@BUDGET
@given(x=samples, a=arguments)
def test_any_series_gives_a_documented_error_or_the_same_rows_on_any_threads(x, a):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", UserWarning)  # no rows; dropped gaps
        try:
            one = qx.estimate(x, threads=1, **a)
        except ValueError as e:  # the argument rules and gaps: one line naming what was refused
            assert "\n" not in str(e) and " = " in str(e) or str(e).startswith("sample ")
            return
        three = qx.estimate(x, threads=3, **a)
    for c in qx.COLUMNS:
        assert getattr(one, c.name).tobytes() == getattr(three, c.name).tobytes(), c.name
    assert one.rows_text() == three.rows_text()


# Samples the program reads as they are: finite float32 (a float32 bound, as width=32 asks).
LARGE = float(np.float32(1e30))
finite_walks = st.integers(64, 500).flatmap(
    lambda n: hnp.arrays(np.float32, n, elements=st.floats(-LARGE, LARGE, width=32, allow_subnormal=True)))


@settings(BUDGET, max_examples=max(1, BUDGET.max_examples // 3))
@given(x=finite_walks, window=st.integers(64, 200), shift=st.integers(1, 64), order=st.integers(1, 10))
def test_rows_are_the_program_result_file(tmp_path_factory, x, window, shift, order):
    folder = str(tmp_path_factory.mktemp("run"))
    write_series(os.path.join(folder, "s.txt"), x)
    shift = min(shift, window)
    run_program(folder, ["s.txt"], window, shift, 0.0, 1.0, order)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", UserWarning)
        r = qx.estimate(qx.read_series(os.path.join(folder, "s.txt")).samples, window, shift, order=order)
    assert r.rows_text().encode() == result_bytes(folder, "s.txt")


cells = st.one_of(st.just(""), st.just("NA"), st.sampled_from(["1", "-2.5", "1e3", "x", "1,5", '"3"', "2024-01-0"]),
                  st.floats(-1e6, 1e6).map(repr))
tables = st.lists(st.lists(cells, min_size=1, max_size=3), min_size=1, max_size=12).map(
    lambda rows: "\n".join(",".join(r) for r in rows).encode())
raw = st.one_of(tables, st.binary(max_size=200))


@settings(BUDGET, max_examples=max(1, BUDGET.max_examples // 3))
@given(data=raw, gaps=st.sampled_from(["refuse", "split", "interpolate", "drop"]))
def test_prepare_table_on_any_bytes_ends_without_a_traceback(tmp_path_factory, data, gaps):
    folder = str(tmp_path_factory.mktemp("table"))
    path = os.path.join(folder, "t.csv")
    with open(path, "wb") as f:
        f.write(data)
    env = dict(os.environ, QX_PYTHON_DIR=os.path.join(os.path.dirname(qx.__file__), os.pardir))
    done = subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "prepare"), "table", path, "--column", "1",
                           "--window", "64", "--shift", "1", "--gaps", gaps, "--out", os.path.join(folder, "out")],
                          capture_output=True, text=True, env=env, stdin=subprocess.DEVNULL)
    assert "Traceback" not in done.stderr, done.stderr
    assert done.returncode in (0, 1, 3), done.stderr
    if done.returncode == 3:
        assert done.stderr.startswith("prepare: ")
