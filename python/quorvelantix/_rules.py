"""The program's rules at hand: how many windows a series gives, the time mark of a sample, where
an entry's result file goes, how much of a list line is its entry, and the instruction set of the
kernels."""

import os
from typing import NamedTuple

import numpy as np
import numpy.typing as npt

from . import _core

# The characters of a list line that make its entry (the rest is never read).
LIST_ENTRY_WIDTH: int = _core.list_entry_width()


def result_path(directory, entry) -> bytes:
    """The path of an entry's result file, as the program builds it.

    Parameters
    ----------
    directory : str, bytes or os.PathLike
        The working directory the program runs in; "" for the path relative to it.
    entry : str, bytes or os.PathLike
        The list entry, blanks around it dropped.

    Returns
    -------
    bytes
        directory, the separator, the result folder, the separator and the result file's name
        (a name is bytes, as the program takes it).

    Examples
    --------
    >>> import quorvelantix as qx
    >>> qx.result_path("", "tree.txt"), qx.result_path("/data", "tree.txt")
    (b'Quorvelantix/Quorvelantix_tree.txt.dat', b'/data/Quorvelantix/Quorvelantix_tree.txt.dat')
    """
    return _core.result_path(os.fsencode(directory), os.fsencode(entry))


def window_count(length: int, window: int, shift: int) -> int:
    """The number of windows the program analyses in a series.

    Parameters
    ----------
    length : int
        Samples in the series.
    window, shift : int
        Samples per window and samples the window moves per step (shift at least 1).

    Returns
    -------
    int
        Windows that fit, 0 when the series is shorter than one window; the samples at the end
        that do not fill another shift are not analysed.

    Examples
    --------
    >>> import quorvelantix as qx
    >>> qx.window_count(7980, 256, 16), qx.window_count(100, 256, 16)
    (483, 0)
    """
    return _core.window_count(length, window, shift)


def time_mark(sample: int, t0: float, dt: float) -> float:
    """The time mark of a sample as the program computes it: t0 + (sample - 1) * dt on the
    float32 values of t0 and dt, in double, rounded once to float32.

    Parameters
    ----------
    sample : int
        The sample's number, counted from 1 (a window's mark is that of its last sample).
    t0, dt : float
        The time mark of the first sample and the time step.

    Returns
    -------
    float
        A float32 value, held in a Python float.

    Examples
    --------
    >>> import quorvelantix as qx
    >>> qx.time_mark(256, -6000.0, 1.0)
    -5745.0
    >>> qx.time_mark(2, 2451545.0, 0.1)   # the float32 mark loses the step
    2451545.0
    """
    return _core.time_mark(sample, t0, dt)


def kernel_paths() -> list[str]:
    """The kernel paths (instruction sets) this processor runs, narrowest first.

    Returns
    -------
    list of str
        Among "portable", "avx2" and "avx512"; "portable" always.

    Examples
    --------
    >>> import quorvelantix as qx
    >>> qx.kernel_paths()[0]
    'portable'
    """
    return _core.kernel_paths()


def kernel_path() -> str:
    """The kernel path in use.

    Returns
    -------
    str
        One of ``kernel_paths()``.

    Examples
    --------
    >>> import quorvelantix as qx
    >>> qx.kernel_path() in qx.kernel_paths()
    True
    """
    return _core.kernel_path()


def select_kernel_path(name: str) -> None:
    """Use the named kernel path; the results do not change. Call it while no estimate runs.

    Parameters
    ----------
    name : str
        "portable", "avx2" or "avx512", one this processor runs.

    Raises
    ------
    ValueError
        A path this processor does not run.

    Examples
    --------
    >>> import quorvelantix as qx
    >>> before = qx.kernel_path()
    >>> qx.select_kernel_path("portable")
    >>> qx.kernel_path()
    'portable'
    >>> qx.select_kernel_path(before)
    """
    _core.select_kernel_path(name)


class GapsApplied(NamedTuple):
    """What a gap rule makes of a series, as ``apply_gaps`` returns it.

    Attributes
    ----------
    samples : numpy.ndarray of float32
        The samples the windows run on.
    filled : numpy.ndarray of int64
        Indices (from 0) of the gaps filled on the straight line between the values around them.
    dropped : numpy.ndarray of int64
        Indices (from 0) of the samples left out.
    warning : str
        With gaps="drop", where the time marks after a gap no longer hold; else "".
    """

    samples: npt.NDArray[np.float32]
    filled: npt.NDArray[np.int64]
    dropped: npt.NDArray[np.int64]
    warning: str


def apply_gaps(x, gaps: str) -> GapsApplied:
    """The rule gaps="interpolate" or gaps="drop" of ``estimate`` alone, on the float32 values of x.

    Parameters
    ----------
    x : array_like of float
        The series; NaN and infinities are its gaps.
    gaps : {"interpolate", "drop"}
        "interpolate": each gap gets the value on the straight line between the values around
        its run of gaps, worked out in double from their float32 values and rounded once to
        float32; a gap before the first value is an error, the gaps after the last value end the
        series. "drop": the gaps are left out.

    Returns
    -------
    GapsApplied

    Raises
    ------
    ValueError
        A gap before the first value (interpolate), or another rule.

    Examples
    --------
    >>> import quorvelantix as qx
    >>> a = qx.apply_gaps([313.4444, float("nan"), 313.4445], "interpolate")
    >>> a.samples.tolist()[1], a.filled.tolist(), a.dropped.tolist()
    (313.4444580078125, [1], [])
    """
    if gaps not in ("interpolate", "drop"):
        raise ValueError(f"gaps: expected \"interpolate\" or \"drop\", found {gaps!r}")
    d = _core.apply_gaps(np.asarray(x, dtype=np.float32), gaps)
    return GapsApplied(d["samples"], d["filled"], d["dropped"], d["warning"])
