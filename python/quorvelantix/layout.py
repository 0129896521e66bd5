"""The program's result files: where they go, how a row is laid out, and reading rows back.

The program writes one result file per list entry, RESULT_FOLDER/RESULT_PREFIX + entry +
RESULT_SUFFIX, with one row per window: the time mark, the spectral exponent and the Hurst
exponent in fields of 15 characters (a value in fixed notation is followed by the four blanks
where an exponent would stand), the vanishing moments right-aligned in a field of 10;
ROW_LENGTH (55) characters, then CR LF. A list entry is the first LIST_ENTRY_WIDTH characters
of its line.

Standard library only, and nothing from the compiled part of the package: the tools in tools/
load this file by its path in the source tree. Its reader of rows (parse_row, parse_line,
read_rows) is for them; the package's read_results and the R package read with the library's
(api/result_reader), and tests/host_cases holds the cases that keep the two alike, messages
included.
"""

import math
import re
from collections import namedtuple

RESULT_FOLDER = "Quorvelantix"
RESULT_PREFIX = "Quorvelantix_"
RESULT_SUFFIX = ".dat"
LIST_ENTRY_WIDTH = 256
LINE_END = "\r\n"
END_MARK = b"\x1a"  # a line holding only this byte ends the data of a list or series file

# column: the name of the value in a frame; name: what it is, in messages; first, last: the
# field's columns counted from 0, last one past the end.
Field = namedtuple("Field", "column name first last")
FIELDS = (Field("time", "time mark", 0, 15), Field("spectral", "spectral exponent", 15, 30),
          Field("hurst", "Hurst exponent", 30, 45), Field("moments", "vanishing moments", 45, 55))
ROW_LENGTH = FIELDS[-1].last

_FLOAT = re.compile(r" *(-?(?:\d+\.\d*|\.\d+)(?:E[+-]\d{2,3})?|NaN|Infinity|-Infinity) *\Z")
_INTEGER = re.compile(r" *(-?\d+) *\Z")
_NON_FINITE = {"NaN": math.nan, "Infinity": math.inf, "-Infinity": -math.inf}


def result_name(entry):
    """The result file's name for a list entry.

    Parameters
    ----------
    entry : str or bytes
        The list entry (a name in bytes gives bytes).

    Returns
    -------
    str or bytes
        RESULT_PREFIX + entry + RESULT_SUFFIX.

    Examples
    --------
    >>> result_name("tree.txt"), result_name(b"tree.txt")
    ('Quorvelantix_tree.txt.dat', b'Quorvelantix_tree.txt.dat')
    """
    if isinstance(entry, bytes):
        return RESULT_PREFIX.encode() + entry + RESULT_SUFFIX.encode()
    return RESULT_PREFIX + entry + RESULT_SUFFIX


INT32_RANGE = (-2**31, 2**31 - 1)  # the vanishing moments the program holds
_ESCAPES = {"\\": "\\\\", "'": "\\'", "\t": "\\t", "\r": "\\r", "\n": "\\n"}


def _shown(text, limit=40):
    """A piece of a line for a message: cut at limit characters, in single quotes, with \\, ',
    tab, CR and LF escaped by a backslash and other control characters as \\xHH (the R package
    shows it alike)."""
    if len(text) > limit:
        text = text[:limit] + "..."
    return "'" + "".join(_ESCAPES.get(c, c if " " <= c <= "~" else f"\\x{ord(c):02x}") for c in text) + "'"


def parse_row(text):
    """The four values of one row.

    Parameters
    ----------
    text : str
        The row without its line end.

    Returns
    -------
    tuple of (float, float, float, int)
        time, spectral, hurst (NaN, Infinity and -Infinity as float nan and inf) and moments.

    Raises
    ------
    ValueError
        Which field holds what instead of what was expected.

    Examples
    --------
    >>> parse_row("   -5745.00       0.421232            NaN             7")
    (-5745.0, 0.421232, nan, 7)
    >>> parse_row("   -5745.00       0.421232            NaN    4294967296")
    Traceback (most recent call last):
    ...
    ValueError: columns 46-55 (vanishing moments): expected an integer from -2147483648 to 2147483647, found '4294967296'
    """
    if len(text) != ROW_LENGTH:
        float_width, integer_width = (f.last - f.first for f in FIELDS[2:])
        raise ValueError(
            f"expected a row of {ROW_LENGTH} characters (time mark, spectral exponent and Hurst "
            f"exponent in fields of {float_width} characters, vanishing moments in a field of "
            f"{integer_width}), found {len(text)} characters: {_shown(text)}")
    values = []
    for field in FIELDS:
        piece = text[field.first:field.last]
        where = f"columns {field.first + 1}-{field.last} ({field.name})"
        width = field.last - field.first
        if field.column == "moments":
            match = _INTEGER.match(piece)
            if not match:
                raise ValueError(f"{where}: expected an integer right-aligned in {width} "
                                 f"characters, found {_shown(piece)}")
            value = int(match.group(1))
            if not INT32_RANGE[0] <= value <= INT32_RANGE[1]:
                raise ValueError(f"{where}: expected an integer from {INT32_RANGE[0]} to {INT32_RANGE[1]}, "
                                 f"found {_shown(piece)}")
            values.append(value)
        else:
            match = _FLOAT.match(piece)
            if not match:
                raise ValueError(f"{where}: expected a number, NaN, Infinity or -Infinity "
                                 f"right-aligned in {width} characters, found {_shown(piece)}")
            token = match.group(1)
            values.append(_NON_FINITE[token] if token in _NON_FINITE else float(token))
    return tuple(values)


def parse_line(raw):
    """The values of one line of a result file given as bytes, line end included. Rows end with
    CR LF; LF alone (a file converted to Unix line ends) and a last row without a line end are
    read too. Raises ValueError as parse_row does, and for a byte that is not plain text (NUL or
    above 0x7f)."""
    if raw.endswith(b"\n"):
        raw = raw[:-1]
    if raw.endswith(b"\r"):
        raw = raw[:-1]
    if not raw.isascii() or b"\0" in raw:
        bad = next(k for k, byte in enumerate(raw) if byte == 0 or byte > 0x7f)
        raise ValueError(f"expected a result row of plain text, found byte 0x{raw[bad]:02x} at column {bad + 1}")
    return parse_row(raw.decode("ascii"))


def read_rows(path):
    """The rows of a result file, in order, as parse_row gives them.

    Parameters
    ----------
    path : str or os.PathLike
        The result file.

    Returns
    -------
    list of tuple
        One (time, spectral, hurst, moments) per line.

    Raises
    ------
    ValueError
        For the first line that is not a row, beginning "PATH, line N: ".
    OSError
        The file cannot be read.
    """
    rows = []
    with open(path, "rb") as f:
        for number, raw in enumerate(f, start=1):
            try:
                rows.append(parse_line(raw))
            except ValueError as e:
                raise ValueError(f"{path}, line {number}: {e}") from None
    return rows
