"""The cases both hosts run (tests/host_cases/, also run by the R package's tests): result files
read back or refused with the same messages (by the library's reader, and by the tools' reader in
quorvelantix.layout), and format_rows taking and giving the same things (one str with CR LF
here, a character vector of rows in R)."""

import os
import re
import warnings

import numpy as np
import pytest

import quorvelantix as qx
from conftest import SOURCE
from quorvelantix import layout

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
        # the library's reader, and the standard-library one the tools use (quorvelantix.layout)
        for read in (qx.read_results, layout.read_rows):
            with pytest.raises(ValueError) as raised:
                read(path)
            assert str(raised.value) == f"{path}, line {line}: {expected}", read.__name__
    else:
        assert len(layout.read_rows(path)) == int(expected)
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
