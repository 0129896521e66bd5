"""The arguments of estimate converted by their kind, and the error of an argument of the wrong
type: a value is taken as given or refused, never rounded or clamped."""

import datetime
import operator
import warnings

import numpy as np

from . import _core


class ArgumentTypeError(TypeError, ValueError):
    """An argument of the wrong type. A TypeError, as in numpy and scipy; also a ValueError, which
    this package raised for it before, so that callers catching ValueError still catch it."""



def _refuse_time_value(name, value):
    """t0 and dt are numbers: a date or a duration there means a dated series, which carries its
    times itself."""
    if isinstance(value, (datetime.date, datetime.timedelta, np.datetime64, np.timedelta64)) or \
            type(value).__name__ == "Period":
        raise ArgumentTypeError(
            f"{name} = {value!r}: {name} is a number (the time marks of the program's rows); for dates, pass "
            "the dated series instead, a pandas Series with a DatetimeIndex or PeriodIndex: the estimate's "
            "timestamp column then holds the index value of each window's last sample")



def _whole(name, value):
    """value as an int when it is a whole number (an int, a numpy integer, or a float such as
    256.0); ValueError for a number that is not whole, ArgumentTypeError for anything else, so
    that 64.5 or True is not silently read as 64 or 1."""
    if isinstance(value, (bool, np.bool_)):
        raise ArgumentTypeError(f"{name} = {value!r}: {name} is a whole number")
    try:
        whole = operator.index(value)
    except TypeError:
        if not isinstance(value, (float, np.floating)):
            raise ArgumentTypeError(f"{name} = {value!r}: {name} is a whole number") from None
        if not float(value).is_integer():
            raise ValueError(f"{name} = {value!r}: {name} is a whole number") from None
        whole = int(value)
    if not -2**63 <= whole < 2**63:
        raise ValueError(f"{name} = {value!r}: {name} is a whole number within 64 bits")
    return whole


def _number(name, value):
    """value as a float when it is a real number (not a bool); ArgumentTypeError otherwise."""
    if isinstance(value, (int, float, np.integer, np.floating)) and not isinstance(value, (bool, np.bool_)):
        return float(value)
    raise ArgumentTypeError(f"{name} = {value!r}: {name} is a number")


def _text(name, value):
    """value as a str, its current name when it is an old one (with a DeprecationWarning)."""
    if not isinstance(value, str):
        raise ArgumentTypeError(f"{name} = {value!r}: {name} is a str")
    renamed = _core.renamed_value(name, value)
    if renamed is None:
        return value
    warnings.warn(renamed[1], DeprecationWarning, stacklevel=3)
    return renamed[0]


def _levels(name, value):
    """levels as "auto" or a tuple of two ints, the second None for the last level (passed on as
    0, the library's last level); None stays None. ValueError for numbers that are not whole or
    below 1 and for another text, ArgumentTypeError for anything else."""
    if value is None or (isinstance(value, str) and value == "auto"):
        return value
    message = f"{name} = {value!r}: {name} is \"auto\", a pair of whole numbers (j1, j2) or (j1, None)"
    if isinstance(value, str):
        raise ValueError(message)
    try:
        if isinstance(value, bytes) or len(value) != 2:
            raise ArgumentTypeError(name)
        first, last = _whole(name, value[0]), None if value[1] is None else _whole(name, value[1])
    except (TypeError, ValueError) as e:
        kind = ArgumentTypeError if isinstance(e, TypeError) else ValueError
        raise kind(message) from None
    if first < 1 or (last is not None and last < 1):
        raise ValueError(f"{message}, from 1")
    return (first, 0 if last is None else last)


_CONVERSIONS = {"whole number": _whole, "number": _number, "text": _text, "levels": _levels}
