"""The estimate's schema, declared once in the library (api/schema.cpp), and the bounds of the
answers the program takes: the names, kinds and meanings that the package's signature,
docstrings and stubs show."""

import re
import textwrap
from collections import namedtuple

from . import _core

# The bounds of the answers the program takes (its dialogue raises a shorter window to
# WINDOW_MIN and clamps the order; estimate refuses what lies outside).
WINDOW_MIN: int = _core.WINDOW_MIN
WINDOW_MAX: int = _core.WINDOW_MAX
ORDER_MIN: int = _core.ORDER_MIN
ORDER_MAX: int = _core.ORDER_MAX

# The estimate's schema, declared once in the library (api/schema.cpp).
Column = namedtuple("Column", "name dtype index doc")
Attribute = namedtuple("Attribute", "name dtype shape doc")
Argument = namedtuple("Argument", "name kind default doc")
_SCHEMA = _core.schema()
COLUMNS: tuple = tuple(Column(*c) for c in _SCHEMA["columns"])
ATTRIBUTES: tuple = tuple(Attribute(*a) for a in _SCHEMA["attributes"])
ARGUMENTS: tuple = tuple(Argument(*a) for a in _SCHEMA["arguments"])
HostColumn = namedtuple("HostColumn", "name doc")
HOST_COLUMNS: tuple = tuple(HostColumn(*c) for c in _SCHEMA["host_columns"])
HostArgument = namedtuple("HostArgument", "name default doc")
HOST_ARGUMENTS: tuple = tuple(HostArgument(*a) for a in _SCHEMA["host_arguments"])

# The schema's kinds of argument in numpy's docstring words.
_NUMPY_TYPES = {"whole number": "int", "number": "float", "text": "str", "levels": "str or tuple of int",
                "series": "array_like or pandas.DataFrame"}


def _with_entries(doc, placeholder, entries, kind_of):
    """doc with its line "{placeholder}" replaced by a numpydoc entry per schema entry ("name :
    kind", the meaning below), at that line's indentation; None (python -OO) stays None."""
    def entries_at(match):
        indent = match.group(1)
        return "".join(f"{indent}{e.name} : {kind_of(e)}\n" + textwrap.fill(
            e.doc, 96, initial_indent=indent + "    ", subsequent_indent=indent + "    ") + "\n" for e in entries)
    return doc and re.sub(rf"^( *)\{{{placeholder}\}}\n", entries_at, doc, flags=re.M)


def _argument_kind(a) -> str:
    if isinstance(a, HostArgument):  # progress, the one there is
        return f"bool or None, default None ({a.default})"
    kind = _NUMPY_TYPES[a.kind]
    if not a.default:
        return kind
    return f"{kind}, default {a.default!r}" if a.kind == "text" else f"{kind}, default {a.default}"


def _attribute_kind(e) -> str:
    if isinstance(e, HostColumn):
        return "pandas.DatetimeIndex or pandas.PeriodIndex, or None"
    return f"int ({e.dtype})" if getattr(e, "shape", None) == "one value" else f"numpy.ndarray of {e.dtype}"

