"""The program's result files: where they go, how a row is laid out, and reading rows back.

The program writes one result file per list entry, RESULT_FOLDER/RESULT_PREFIX + entry +
RESULT_SUFFIX, with one row per window: the time mark, the spectral exponent and the Hurst
exponent in fields of 15 characters (a value in fixed notation is followed by the four blanks
where an exponent would stand), the vanishing moments right-aligned in a field of 10;
ROW_LENGTH (55) characters, then CR LF. A list entry is the first LIST_ENTRY_WIDTH characters
of its line.

Standard library only, and nothing from the compiled part of the package: the tools in tools/
load this file by its path in the source tree (split-batch gathers result folders on machines
without the module), so its names and fields are written into it from the core by
scripts/generate-hosts, and CTest's hosts_generated fails where they differ. Result files are
read by the library's reader only (api/result_reader: ``quorvelantix.read_results``, the R
package's qx_read_results, the tools).
"""

from collections import namedtuple

# column: the name of the value in a frame; name: what it is, in messages; first, last: the
# field's columns counted from 0, last one past the end.
Field = namedtuple("Field", "column name first last")
LINE_END = "\r\n"

# The names and fields the program uses, written by scripts/generate-hosts from the compiled
# core (qx-schema): not to be edited here.
# generated from the schema: result-file begin
RESULT_FOLDER = "Quorvelantix"
RESULT_PREFIX = "Quorvelantix_"
RESULT_SUFFIX = ".dat"
LIST_ENTRY_WIDTH = 256
END_MARK = b'\x1a'  # a line holding only this byte ends a list or series file
FIELDS = (Field("time", "time mark", 0, 15),
          Field("spectral", "spectral exponent", 15, 30),
          Field("hurst", "Hurst exponent", 30, 45),
          Field("moments", "vanishing moments", 45, 55))
# generated from the schema: result-file end
ROW_LENGTH = FIELDS[-1].last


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


def read_rows(path):
    """The rows of a result file, in order, read by the library's reader (``read_results``).

    Deprecated: use ``quorvelantix.read_results``, which gives them as a DataFrame; this one
    needs the package's compiled core too.

    Parameters
    ----------
    path : str or os.PathLike
        The result file.

    Returns
    -------
    list of tuple
        One (time, spectral, hurst, moments) per line, the numbers as the file's text reads in
        double precision.

    Raises
    ------
    ValueError
        For the first line that is not a row, beginning "PATH, line N: ".
    OSError
        The file cannot be read.
    """
    import warnings

    from quorvelantix import _core

    warnings.warn("quorvelantix.layout.read_rows is deprecated: use quorvelantix.read_results",
                  DeprecationWarning, stacklevel=2)
    with open(path, "rb") as f:
        columns = _core.parse_rows(f.read(), str(path))
    return list(zip(*(columns[field.column].tolist() for field in FIELDS)))
