"""The result file's layout (quorvelantix.layout, which the tools share) is the compiled core's,
and read_results reads the program's files back and refuses a damaged one."""

import os

import numpy as np
import pytest

import quorvelantix as qx
from quorvelantix import _core, layout
from conftest import random_walk, result_bytes, run_program, write_series


def test_layout_is_the_cores():
    assert layout.ROW_LENGTH == _core.result_row_length()
    assert layout.LIST_ENTRY_WIDTH == _core.list_entry_width()
    # Fields cut where the core puts them: every value reads back from its own field, and in a
    # row of values that fill their fields each field ends with its value's last character.
    text = qx.format_rows(np.array([-5745.0, 1e30], np.float32), np.array([0.421232, np.nan], np.float32),
                          np.array([-0.289384, -np.inf], np.float32), np.array([7, -123456789], np.int32))
    rows = text.split(layout.LINE_END)
    assert rows[-1] == "" and len(rows) == 3 and all(len(row) == layout.ROW_LENGTH for row in rows[:2])
    assert [rows[0][f.first:f.last].strip() for f in layout.FIELDS] == ["-5745.00", "0.421232", "-0.289384", "7"]
    assert [rows[1][f.first:f.last].strip() for f in layout.FIELDS] == ["0.100000E+31", "NaN", "-Infinity", "-123456789"]
    for field in layout.FIELDS:
        assert rows[1][field.last - 1] != " ", (rows[1], field)
    assert _core.result_path(b"runs", b"a.txt") == os.path.join(b"runs", layout.RESULT_FOLDER.encode(),
                                                                layout.result_name(b"a.txt"))


def test_the_deprecated_read_rows_reads_by_the_librarys_reader(tmp_path):
    path = tmp_path / "Quorvelantix_a.dat"
    path.write_text(qx.format_rows([-5745.0], [0.421232], [np.nan], [7]) + "garbage\r\n", newline="")
    with pytest.warns(DeprecationWarning, match="use quorvelantix.read_results"), pytest.raises(ValueError) as raised:
        layout.read_rows(path)
    assert str(raised.value).startswith(f"{path}, line 2: expected a row of 55 characters")
    path.write_text(qx.format_rows([-5745.0], [0.421232], [np.nan], [7]), newline="")
    with pytest.warns(DeprecationWarning):
        (row,) = layout.read_rows(path)
    assert row[0::3] == (-5745.0, 7) and row[1] == 0.421232 and np.isnan(row[2])


def test_round_trip_of_program_files(tmp_path):
    """The program's file, read and written again in its row format, is the same bytes; the
    folder and file name are the layout's."""
    x = random_walk(21, 900)
    x[300:420] = 0.0  # NaN rows
    write_series(tmp_path / "walk.txt", x)
    run_program(tmp_path, ["walk.txt"], 64, 9, -6000.0, 1.0, 2)
    data = result_bytes(tmp_path, "walk.txt")
    assert (tmp_path / "Quorvelantix" / "Quorvelantix_walk.txt.dat").is_file()
    frame = qx.read_results(tmp_path / layout.RESULT_FOLDER / layout.result_name("walk.txt"))
    assert list(frame.columns) == ["time", "spectral", "hurst", "moments"]
    assert [str(t) for t in frame.dtypes] == ["float32", "float32", "float32", "int32"]
    assert frame["spectral"].isna().any()
    assert qx.format_rows(*(frame[c].to_numpy() for c in frame.columns)).encode() == data
    # the values are those of estimate to the 6 digits the file keeps
    r = qx.estimate(x, 64, 9, t0=-6000.0, order=2)
    assert np.allclose(frame["spectral"], r.spectral, rtol=1e-5, atol=1e-6, equal_nan=True)
    # an empty result file (a series shorter than the window)
    write_series(tmp_path / "short", x[:10])
    run_program(tmp_path, ["short"], 64, 9, 0.0, 1.0, 2)
    empty = qx.read_results(tmp_path / "Quorvelantix" / "Quorvelantix_short.dat")
    assert len(empty) == 0 and [str(t) for t in empty.dtypes] == ["float32", "float32", "float32", "int32"]


GOOD = b"   -5745.00       0.421232      -0.289384             7\r\n"  # as the program writes it
# damaged file, message after "PATH, line N: "
DAMAGED = [
    (GOOD + GOOD[:30] + b"        0.42x  " + GOOD[45:], 2,
     "columns 31-45 (Hurst exponent): expected a number, NaN, Infinity or -Infinity right-aligned in 15 "
     "characters, found '        0.42x  '"),
    (GOOD + GOOD[:-3] + b"\r\n", 2, "expected a row of 55 characters (time mark, spectral exponent and Hurst "
     "exponent in fields of 15 characters, vanishing moments in a field of 10), found 54 characters: "),
    (GOOD + b"\r\n" + GOOD, 2, "expected a row of 55 characters"),
    (GOOD.replace(b"7\r", b"x\r"), 1,
     "columns 46-55 (vanishing moments): expected an integer right-aligned in 10 characters, found '         x'"),
    (GOOD.replace(b"-5745.00", b"-5745,00"), 1, "columns 1-15 (time mark): expected a number"),
    (GOOD.replace(b"0.421232", b"0.42\xe9232"), 1, "expected a result row of plain text, found byte 0xe9 at column 23"),
]


@pytest.mark.parametrize("data,line,message", DAMAGED, ids=["field", "short row", "blank line", "moments",
                                                            "comma", "byte"])
def test_damaged_file_refused(tmp_path, data, line, message):
    path = tmp_path / "Quorvelantix_x.dat"
    path.write_bytes(data)
    with pytest.raises(ValueError) as raised:
        qx.read_results(path)
    assert str(raised.value).startswith(f"{path}, line {line}: {message}")
