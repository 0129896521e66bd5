# Types of quorvelantix.layout (the result file's layout); docstrings in layout.py.
from os import PathLike
from typing import NamedTuple, Union, overload

RESULT_FOLDER: str
RESULT_PREFIX: str
RESULT_SUFFIX: str
LIST_ENTRY_WIDTH: int
LINE_END: str
ROW_LENGTH: int

class Field(NamedTuple):
    column: str
    name: str
    first: int
    last: int

FIELDS: tuple[Field, Field, Field, Field]

@overload
def result_name(entry: str) -> str: ...
@overload
def result_name(entry: bytes) -> bytes: ...
def read_rows(path: Union[str, PathLike[str]]) -> list[tuple[float, float, float, int]]: ...
