"""read_series reads a series file as the program does: the same number of samples as the
program reports on its console, on the reader's edge cases, and where and why it stopped."""

import errno
import re

import numpy as np
import pytest

import quorvelantix as qx
from conftest import run_program

# file bytes, samples, reason, stop line
CASES = [
    ("plain", b"1\n2.5\n-3e2\n", [1, 2.5, -300], "end of file", 0),
    ("blank lines", b"1\n\n   \n2\n\n", [1, 2], "end of file", 0),
    ("CR LF", b"1\r\n2\r\n\r\n3\r\n", [1, 2, 3], "end of file", 0),
    ("no final line feed", b"1\n2\n3", [1, 2, 3], "end of file", 0),
    ("first number of a line", b"1 9\n2,8\n3\t7\n", [1, 2, 3], "end of file", 0),
    ("not a number", b"1\n2\nabc\n4\n", [1, 2], "not a number", 3),
    ("byte 26", b"1\n2\n\x1a\n4\n", [1, 2], "end mark", 3),
    ("lone comma", b"1\n,\n3\n", [1, np.nan, 3], "end of file", 0),
    ("empty file", b"", [], "end of file", 0),
]


@pytest.mark.parametrize("data,samples,reason,stop_line", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_reader_agrees_with_program(tmp_path, data, samples, reason, stop_line):
    (tmp_path / "s").write_bytes(data)
    console = run_program(tmp_path, ["s"], 64, 1, 0, 1, 1)
    count = int(re.search(r"The general number of samples=\s*(\d+)", console).group(1))
    got = qx.read_series(tmp_path / "s")
    assert len(got.samples) == count == len(samples)
    assert got.samples.dtype == np.float32
    assert np.array_equal(got.samples, np.array(samples, np.float32), equal_nan=True)
    assert (got.reason, got.stop_line) == (reason, stop_line)
    assert got.complete == (reason == "end of file")
    if stop_line:
        assert got.stop_text == data.split(b"\n")[stop_line - 1]


@pytest.mark.parametrize("read,what", [(qx.read_series, "series"), (qx.read_answers, "answers")])
def test_missing_file(tmp_path, read, what):
    """As open() does: FileNotFoundError with errno and filename."""
    path = tmp_path / "none"
    with pytest.raises(FileNotFoundError) as raised:
        read(path)
    assert (raised.value.errno, raised.value.filename) == (errno.ENOENT, str(path))
    assert str(raised.value) == f"[Errno {errno.ENOENT}] cannot open {what} file: file not found: '{path}'"
