"""Properties over generated inputs (Hypothesis, a fixed budget and a fixed seed, so a run is the
same every time): any 1-D float array with any arguments gives a documented exception, or the
rows of the program's result file for the same samples, the same on any number of threads; and
tools/prepare table on any small CSV bytes ends in a one-line message or a folder, never in a
traceback; and read_series on a series file of any bytes reads what the program reads (its count
of samples, and the rows of its result file from them, a line without a value as the program's
windows hold it). Failing examples found here are kept below as explicit cases."""

import os
import re
import subprocess
import sys
import warnings

import numpy as np
import pytest

hypothesis = pytest.importorskip("hypothesis", reason="Debian's python3-hypothesis (scripts/install-packages python)")
from hypothesis import HealthCheck, given, settings, strategies as st  # noqa: E402
from hypothesis.extra import numpy as hnp  # noqa: E402

import quorvelantix as qx  # noqa: E402
from conftest import SOURCE, random_walk, result_bytes, run_program, write_series  # noqa: E402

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


# Series files of any bytes: a seeded random walk written the ways people write numbers, with odd
# lines put in among them that the reader reads on from (separators, repeats, slashes, lines
# without a value, signs and exponents of every kind, CR, lines longer than its first 64 KiB),
# and at most one that may stop it (NUL, byte 26, a byte order mark, garbage, any bytes).
NUMBER_STYLES = {"g": "{:.9g}", "E": "{:.6E}", "f": "{:+.3f}", "D": "{:.5e}"}
digits = st.text("0123456789", min_size=1, max_size=4)
free_numbers = st.builds(
    lambda sign, mantissa, exponent: (sign + mantissa + exponent).encode(), st.sampled_from(["", "+", "-"]),
    st.one_of(digits, st.builds("{}.{}".format, digits, st.just("") | digits), digits.map(".{}".format)),
    st.just("") | st.builds("".join, st.tuples(st.sampled_from("eEdDqQ"), st.sampled_from(["", "+", "-"]), digits)))
read_on = st.one_of(
    free_numbers,
    st.sampled_from([b"", b"   ", b"\t", b",", b" , 5", b",,", b"/", b"1 / 2", b"3*", b"2*5", b"1*", b"\t 5", b"5 9",
                     b"5,8", b"5\t7", b"5 abc", b"5/x", b"-0", b"1e-40", b"-1.4e-45", b"7e-46", b"7.1e-46",
                     b"3.4028235e38", b"1e-99999999999999999999", b"0e99999999999999", b"1.5\r"]),
    st.sampled_from([b" " * 70000 + b"5", b"0." + b"0" * 70000 + b"1", b"3" + b"0" * 70000 + b"e-70000"]))
stop = st.one_of(
    st.sampled_from([b"\x1a", b"\x1a\r", b" \x1a", b"\x1a\x1a", b"\x00", b"1\x00", b"\xef\xbb\xbf1", b"1\r\r", b"\r",
                     b"1\r2", b"abc", b"nan", b"inf", b"-", b"+", b".", b"e5", b"1e", b"1e+", b"1.5.2", b"--1", b"0*1",
                     b"*5", b"1e39", b"-3.4028236e38", b"1e99999999999999999999", b"\x85", b"1" * 70000, b"x" * 70000]),
    st.binary(max_size=8))


def series_file_bytes(count, seed, style, odd, stopper, ending, start, final):
    lines = [NUMBER_STYLES[style].format(v).replace("e", "D" if style == "D" else "e").encode()
             for v in random_walk(seed, count).tolist()]
    for where, line in odd + ([stopper] if stopper else []):
        lines.insert(where, line)
    data = start + ending.join(lines)
    return data + ending if lines and final else data


places = st.integers(0, 300)
series_files = st.builds(series_file_bytes, st.integers(0, 300), st.integers(0, 2**32 - 1),
                         st.sampled_from(sorted(NUMBER_STYLES)), st.lists(st.tuples(places, read_on), max_size=8),
                         st.none() | st.tuples(places, stop), st.sampled_from([b"\n", b"\r\n"]),
                         st.sampled_from([b""] * 7 + [b"\xef\xbb\xbf"]), st.booleans())


def as_the_program_fills(samples, window, shift):
    """The samples as the program's windows hold them: a line without a value (NaN from
    read_series) keeps what its place in the window held, the value shift samples before it, or
    0 in the first window (the program's window starts zeroed)."""
    x = np.array(samples, dtype=np.float32)
    for i in np.flatnonzero(np.isnan(x)):
        x[i] = x[i - shift] if i >= window else 0.0
    return x


@BUDGET
@given(data=series_files, window=st.integers(64, 100), shift=st.integers(1, 100), order=st.integers(1, 10))
def test_read_series_reads_what_the_program_reads(tmp_path_factory, data, window, shift, order):
    folder = str(tmp_path_factory.mktemp("series"))
    path = os.path.join(folder, "s")
    with open(path, "wb") as f:
        f.write(data)
    shift = min(shift, window)
    console = run_program(folder, ["s"], window, shift, 0.0, 1.0, order)
    got = qx.read_series(path)
    assert len(got.samples) == int(re.search(r"The general number of samples=\s*(\d+)", console).group(1))
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", UserWarning)  # no rows
        rows = qx.estimate(as_the_program_fills(got.samples, window, shift), window, shift, order=order)
    assert rows.rows_text().encode() == result_bytes(folder, "s")

    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    assert got.line_count == len(lines)
    assert np.array_equal(got.no_value_samples, np.flatnonzero(np.isnan(got.samples)))
    no_value = re.compile(rb"[ \t]*([,/]|\d+\*([ \t,/]|\r?$))", re.S)  # a comma, a slash, r* first
    assert all(no_value.match(lines[k - 1]) for k in got.no_value_lines)
    if got.reason == "end of file":
        assert got.stop_line == 0
    else:
        assert got.stop_text == lines[got.stop_line - 1].removesuffix(b"\r")
    if got.reason == "end mark":  # a line of byte 26 with more after it
        assert got.stop_text == b"\x1a" and got.stop_line < len(lines)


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
