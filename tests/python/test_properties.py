"""Properties over generated inputs (Hypothesis, a fixed budget and a fixed seed, so a run is the
same every time): any 1-D float array with any arguments gives a documented exception, or the
rows of the program's result file for the same samples, the same on any number of threads;
read_series on a series file of any bytes reads what the program reads (its count of samples,
and the rows of its result file from them, a line without a value as the program's windows hold
it); and tools/prepare table on any small CSV bytes ends in a one-line message or a folder that
check passes exactly when table says so, whose series files hold the column's numbers (its own
texts, the gap rule applied) that the program reads as their nearest float32. Failing examples
found here are kept as explicit cases: below, and in tests/tools/prepare_test.py for the tool."""

import csv
import datetime
import decimal
import fractions
import io
import itertools
import json
import os
import re
import subprocess
import sys
import warnings
from dataclasses import dataclass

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
digits = st.lists(st.sampled_from("0123456789"), min_size=1, max_size=4).map("".join)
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


def float32_of(text):
    """The float32 nearest to a decimal number's text (ties to even), as the program reads it;
    None where it reads none (beyond the largest float32)."""
    d = decimal.Decimal(text.replace("d", "e").replace("D", "e"))
    if d.is_zero() or d.adjusted() < -50:
        return np.float32(-0.0 if d.is_signed() else 0.0)
    if d.adjusted() > 40:
        return None
    x = abs(fractions.Fraction(d))
    e = x.numerator.bit_length() - x.denominator.bit_length()  # 2**e <= x < 2**(e + 2)
    quantum = fractions.Fraction(2) ** (max(e - (x < 2**e), -126) - 23)
    rounded = round(x / quantum) * quantum  # round() of a Fraction: half to even
    if rounded >= 2**128:
        return None
    return np.float32(-float(rounded) if d < 0 else float(rounded))


cells = st.one_of(st.just(""), st.just("NA"), st.sampled_from(["1", "-2.5", "1e3", "x", "1,5", '"3"', "2024-01-0"]),
                  st.floats(-1e6, 1e6).map(repr))
tables = st.lists(st.lists(cells, min_size=1, max_size=3), min_size=1, max_size=12).map(
    lambda rows: "\n".join(",".join(r) for r in rows).encode())
raw = st.one_of(tables, st.binary(max_size=200))


def prepare(*args):
    env = dict(os.environ, QX_PYTHON_DIR=os.path.join(os.path.dirname(qx.__file__), os.pardir))
    return subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "prepare"), *args], capture_output=True,
                          text=True, env=env, stdin=subprocess.DEVNULL)


def prepared(folder, data, *options):
    """tools/prepare table on the bytes as a table: a refusal is a message and leaves nothing; a
    folder written passes check exactly when table says so (but for the time marks of --gaps drop,
    which table alone reports), and with exit 0 every series fills a window and is read whole.
    The series files written, in the order of prepare.json's folders, and prepare.json; None
    where the table was refused."""
    path, out = os.path.join(folder, "t.csv"), os.path.join(folder, "out")
    with open(path, "wb") as f:
        f.write(data)
    done = prepare("table", path, "--column", "1", "--shift", "1", "--out", out, *options)
    assert "Traceback" not in done.stderr, done.stderr
    assert done.returncode in (0, 1, 3), done.stderr
    if done.returncode == 3:
        assert done.stderr.startswith("prepare: ")
        assert not os.path.exists(out)
        return None
    checked = prepare("check", out)
    lost_times = "are not the table's times (--gaps drop)" in done.stdout
    assert checked.returncode == done.returncode or lost_times and done.returncode == 1, checked.stdout
    with open(os.path.join(out, "prepare.json")) as f:
        record = json.load(f)
    written = []
    for entry in record["folders"]:
        where = os.path.join(out, entry["folder"])
        with open(os.path.join(where, "list")) as f:
            written.append(os.path.join(where, f.read().strip()))
    if done.returncode == 0:
        window = int(options[options.index("--window") + 1])
        assert all(qx.read_series(p).complete and len(qx.read_series(p).samples) >= window for p in written)
    return written, record


@settings(BUDGET, max_examples=max(1, BUDGET.max_examples // 3))
@given(data=raw, gaps=st.sampled_from(["refuse", "split", "interpolate", "drop"]))
def test_prepare_table_on_any_bytes_ends_in_a_message_or_a_folder_check_agrees_with(tmp_path_factory, data, gaps):
    prepared(str(tmp_path_factory.mktemp("table")), data, "--window", "64", "--gaps", gaps)


# Tables whose first column is known: a seeded random walk with odd cells put in (numbers of every
# kind, missing values, text), a time column (numbers, days, months, uneven or text), a header
# line or none, written by the csv module with one delimiter.
NUMBER_CELLS = ["1", "-2.5", "1e3", "1D3", "+.5", "5.", "-0", "0.1", "16777217", "1.0000000596046448", "1e30",
                "-3.4028235e38", "1e39", "1e-40", "7.1e-46", "1e-46", "0.12345678901234567890123456789012",
                "123456789012345678901234567890.5", "1e9999999", "-1e-9999999"]
OTHER_CELLS = ["", "NA", "nan", "-", "null", "x", "inf", "1q3", "2024-01-0", "1.5.2", "1,5"]
HEADER = ["value", "time", "other"]
DELIMITERS = {",": "comma", ";": "semicolon", "\t": "tab"}


@dataclass
class KnownTable:
    rows: list
    delimiter: str
    data: bytes


def time_cell(times, k):
    kind, start, step = times
    if kind == "numbers":
        return f"{start + k * step}"
    if kind == "uneven":
        return f"{start + k * step + (k % 3 == 2)}"
    if kind == "days":
        return f"{datetime.date(2020, 1, 1) + datetime.timedelta(days=start + k * step)}"
    if kind == "months":
        return f"{2000 + (start + 24 + k * step) // 12}-{(start + 24 + k * step) % 12 + 1:02d}"
    return ["", "x", "1e3", "2020-13-01", "1e9999999"][k % 5]


def known_table(count, seed, odd, times, header, width, delimiter, ending, bom):
    first = [f"{v:.6g}" for v in random_walk(seed, count).tolist()]
    for where, cell in odd:
        first[where % count] = cell
    rows = [[cell, time_cell(times, k), "7"][:width] for k, cell in enumerate(first)]
    if header:
        rows.insert(0, HEADER[:width])
    text = io.StringIO()
    csv.writer(text, delimiter=delimiter, lineterminator=ending).writerows(rows)
    return KnownTable(rows, delimiter, (b"\xef\xbb\xbf" if bom else b"") + text.getvalue().encode())


known_tables = st.builds(
    known_table, st.integers(1, 100), st.integers(0, 2**32 - 1),
    st.lists(st.tuples(st.integers(0, 99), st.sampled_from(NUMBER_CELLS + OTHER_CELLS)), max_size=6),
    st.tuples(st.sampled_from(["numbers", "days", "months", "uneven", "text"]), st.integers(-5, 5), st.integers(0, 3)),
    st.booleans(), st.integers(1, 3), st.sampled_from(sorted(DELIMITERS)), st.sampled_from(["\n", "\r\n"]),
    st.booleans())
# Mostly options a user gives; now and then one that is refused, or that the program cannot take.
table_options = st.fixed_dictionaries({
    "--gaps": st.sampled_from(["refuse", "split", "interpolate", "drop"]),
    "--window": st.sampled_from(["64", "70"]),
    "--time": st.sampled_from([None, "2"]),
    "--tstep": st.sampled_from([None] * 4 + ["0.5", "1D1", "0.1234567890123456789012345678901", "0", "abc", "1e39"]),
    "--time-origin": st.sampled_from([None] * 4 + ["-2.5", "1d2", "abc", "1e39"]),
    "header": st.sampled_from([None, None, "--header", "--no-header"]),
    "name the delimiter": st.booleans(),
})


def column_runs(rows, header, rule, blanks):
    """The first column as tools/prepare table writes it: [(texts, filled)] of each folder in
    order, filled[k] for a text interpolated (the others are the table's own); None where the
    table would be refused. A row of empty cells is no row, but for a table of one column read as
    blank-separated, where the csv module's "" is an empty cell."""
    rows = [r for r in rows if blanks or any(r)][1 if header else 0:]
    cells = [r[0] for r in rows]
    while cells and cells[-1] == "":
        cells.pop()
    number = [c not in OTHER_CELLS + HEADER for c in cells]
    if all(number):
        return [(cells, [False] * len(cells))]
    if rule == "split":
        runs = itertools.groupby(zip(cells, number), key=lambda pair: pair[1])
        return [(texts, [False] * len(texts)) for texts in ([c for c, _ in run] for value, run in runs if value)]
    if rule == "drop":
        kept = [c for c, n in zip(cells, number) if n]
        return [(kept, [False] * len(kept))]
    if rule == "interpolate":
        while not number[-1]:
            number.pop()
            cells.pop()
        return [(cells, [not n for n in number])]
    return None


def assert_read_as_written(path, texts, filled):
    """The series file holds the texts, each gap filled with the module's gaps="interpolate" value
    (the line between the float32 values around it, rounded once to float32), as a text the
    program reads back as exactly that float; read_series gives their float32 values, up to a
    value the program cannot read."""
    with open(path) as f:
        lines = f.read().split("\n")[:-1]
    assert len(lines) == len(texts)
    if any(filled):
        line = qx.apply_gaps([np.nan if gap else float32_of(text) for text, gap in zip(texts, filled)], "interpolate")
        assert [float32_of(text) for text in lines] == line.samples.tolist()
    for line, text, gap in zip(lines, texts, filled):
        assert gap or line == text
    want = [float32_of(line) for line in lines]
    readable = want.index(None) if None in want else len(want)
    got = qx.read_series(path)
    assert got.samples.tobytes() == np.array(want[:readable], np.float32).tobytes()
    assert got.complete == (readable == len(want))


@settings(BUDGET, max_examples=max(1, BUDGET.max_examples // 2))
@given(table=known_tables, options=table_options)
def test_prepare_table_writes_the_column_as_the_program_reads_it(tmp_path_factory, table, options):
    """The series files hold the column's numbers, its own texts, with the gap rule applied, and
    the program reads each as the float32 nearest to it."""
    given = {k: v for k, v in options.items() if k.startswith("--") and v is not None}
    if options["name the delimiter"]:
        given["--delimiter"] = {"\t": "tab"}.get(table.delimiter, table.delimiter)
    arguments = [a for k, v in given.items() for a in (k, v)] + ([options["header"]] if options["header"] else [])
    result = prepared(str(tmp_path_factory.mktemp("table")), table.data, *arguments)
    if result is None:
        return
    written, record = result
    found = record["table"]["delimiter"]
    if found != DELIMITERS[table.delimiter] and not (found == "blanks" and len(table.rows[0]) == 1):
        return  # another delimiter was found: the column is not the one made
    runs = column_runs(table.rows, record["table"]["header"], options["--gaps"], found == "blanks")
    assert runs is not None and len(runs) == len(written)
    for path, (texts, filled) in zip(written, runs):
        assert_read_as_written(path, texts, filled)
