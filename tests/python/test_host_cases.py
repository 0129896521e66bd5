"""The cases both hosts run (tests/host_cases/, also run by the R package's tests): result files
read back or refused with the same messages (by the library's reader, the one reader of result
files), and format_rows taking and giving the same things (one str with CR LF
here, a character vector of rows in R)."""

import os
import re
import warnings

import numpy as np
import pytest

import quorvelantix as qx
from conftest import SOURCE

CASES = os.path.join(SOURCE, "tests", "host_cases")
_ESCAPE = re.compile(rb"\\(x[0-9a-f]{2}|[rnt\\])")
_PLAIN_ESCAPES = {b"r": b"\r", b"n": b"\n", b"t": b"\t", b"\\": b"\\"}


def table(name):
    with open(os.path.join(CASES, name), encoding="ascii") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip() and not line.startswith("#")]
    return pytest.mark.parametrize("case", rows, ids=[row[0] for row in rows])


def unescaped(text):
    return _ESCAPE.sub(lambda m: _PLAIN_ESCAPES.get(m[1]) or bytes([int(m[1][1:], 16)]), text.encode("ascii"))


@table("result_files.tsv")
def test_result_file(tmp_path, case):
    name, data, line, expected = case
    path = tmp_path / "Quorvelantix_case.dat"
    path.write_bytes(unescaped(data))
    if line:
        with pytest.raises(ValueError) as raised:
            qx.read_results(path)
        assert str(raised.value) == f"{path}, line {line}: {expected}"
    else:
        with warnings.catch_warnings():
            warnings.simplefilter("error")  # no value wraps round or overflows on the way
            frame = qx.read_results(path)
        assert len(frame) == int(expected)
        # what reads back writes out as the same rows
        rows = unescaped(data).replace(b"\r\n", b"\n").split(b"\n")
        text = qx.format_rows(*(frame[c].to_numpy() for c in frame.columns))
        assert text.encode().split(b"\r\n")[:len(frame)] == [r for r in rows if r][:len(frame)]


@table("format_rows.tsv")
def test_format_rows(case):
    name, *columns, expected = case
    values = [[float(v) for v in column.split(",")] if column else [] for column in columns]
    if expected.startswith("error: "):
        message = re.sub(r"\{(\d+)\}", lambda m: str(int(m[1])), expected[len("error: "):])
        with pytest.raises(ValueError) as raised:
            qx.format_rows(*values)
        assert str(raised.value) == message
    else:
        rows = expected.split("|") if expected else []
        assert qx.format_rows(*values) == "".join(row + "\r\n" for row in rows)
        # numpy columns of the module's own types give the same
        typed = [np.asarray(v, np.float32) for v in values[:3]] + [np.asarray(values[3], np.int64)]
        assert qx.format_rows(*typed) == qx.format_rows(*values)


@pytest.mark.parametrize("columns,message", [
    ((["1"], [0.5], [0.25], [1]), "time holds <U1 values: the columns are numeric"),
    (([1.0], [0.5], [0.25], [None]), "moments holds object values: the columns are numeric"),
], ids=["text", "None"])
def test_format_rows_types(columns, message):
    with pytest.raises(TypeError) as raised:
        qx.format_rows(*columns)
    assert str(raised.value) == message and isinstance(raised.value, ValueError)


def numbers(field):
    return [float("nan") if v == "NA" else float(v) for v in field.split(",")] if field else []


@table("gaps.tsv")
def test_gap_rules(case):
    """gaps="interpolate" and "drop" as tools/prepare's --gaps (tests/tools/prepare_test.py runs
    the same table): the samples the windows run on, the indices filled and dropped, the warning;
    and estimate returns the same indices and warns the same."""
    name, rule, series, expected, filled, dropped, warning = case
    x = np.asarray(numbers(series), np.float32)
    if expected.startswith("error: "):
        with pytest.raises(ValueError, match=re.escape(expected[len("error: "):])):
            qx._core.apply_gaps(x, rule)
        with pytest.raises(ValueError, match=re.escape(expected[len("error: "):])):
            qx.estimate(x, 64, gaps=rule)
        return
    applied = qx._core.apply_gaps(x, rule)
    assert applied["samples"].tolist() == numbers(expected)
    assert applied["filled"].tolist() == [int(k) for k in numbers(filled)]
    assert applied["dropped"].tolist() == [int(k) for k in numbers(dropped)]
    shown = re.sub(r"\{(\d+)\}", lambda m: f"sample {m[1]}", warning)
    assert (shown in applied["warning"]) if warning else applied["warning"] == ""
    # estimate on the case followed by enough samples for windows: the rows of the samples the
    # rule leaves, time marks from the first one kept, indices in the whole series
    long_x = np.concatenate([x, np.cumsum(np.ones(200, np.float32))])
    kept_long = qx._core.apply_gaps(long_x, rule)
    kept = np.setdiff1d(np.arange(len(long_x)), kept_long["dropped"])
    with warnings.catch_warnings(record=True) as warned:
        warnings.simplefilter("always")
        r = qx.estimate(long_x, 64, 8, gaps=rule)
    plain = qx.estimate(kept_long["samples"], 64, 8, t0=float(kept[0]))
    for column in ("time", "spectral", "moments"):
        assert getattr(r, column).tobytes() == getattr(plain, column).tobytes(), column
    assert r.first_sample.tolist() == kept[plain.first_sample].tolist()
    assert r.filled.tolist() == kept_long["filled"].tolist() and r.dropped.tolist() == kept_long["dropped"].tolist()
    assert [str(w.message) for w in warned] == ([kept_long["warning"]] if kept_long["warning"] else [])
