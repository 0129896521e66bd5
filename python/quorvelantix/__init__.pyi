# Types of the quorvelantix package for editors and type checkers; the docstrings are in
# __init__.py (help(quorvelantix.estimate)). The Estimate's attributes and estimate's signature
# are generated from the schema (COLUMNS, ATTRIBUTES, ARGUMENTS) by scripts/generate-hosts.
from dataclasses import dataclass
from os import PathLike
from typing import Any, Literal, NamedTuple, Optional, Sequence, SupportsFloat, SupportsIndex, Union, overload

import numpy as np
import numpy.typing as npt
import pandas as pd

from . import layout as layout

__all__ = ["Estimate", "SeriesFile", "AnswersFile", "ArgumentTypeError", "estimate", "read_series", "read_answers",
           "read_results", "format_rows", "kernel_paths", "kernel_path", "select_kernel_path",
           "window_count", "time_mark", "apply_gaps", "GapsApplied", "result_path", "LIST_ENTRY_WIDTH", "WINDOW_MIN", "WINDOW_MAX", "ORDER_MIN", "ORDER_MAX",
           "COLUMNS", "ATTRIBUTES", "ARGUMENTS", "HOST_COLUMNS", "HOST_ARGUMENTS", "__version__"]

_Path = Union[str, PathLike[str]]
_Whole = Union[SupportsIndex, float]

__version__: str
WINDOW_MIN: int
WINDOW_MAX: int
ORDER_MIN: int
ORDER_MAX: int
LIST_ENTRY_WIDTH: int

class Column(NamedTuple):
    name: str
    dtype: str
    index: bool
    doc: str

class Attribute(NamedTuple):
    name: str
    dtype: str
    shape: str
    doc: str

class Argument(NamedTuple):
    name: str
    kind: str
    default: str
    doc: str

class HostColumn(NamedTuple):
    name: str
    doc: str

COLUMNS: tuple[Column, ...]
HOST_COLUMNS: tuple[HostColumn, ...]

class HostArgument(NamedTuple):
    name: str
    default: str
    doc: str

HOST_ARGUMENTS: tuple[HostArgument, ...]
ATTRIBUTES: tuple[Attribute, ...]
ARGUMENTS: tuple[Argument, ...]

class ArgumentTypeError(TypeError, ValueError): ...

class Estimate:
    # generated from the schema: estimate-attributes begin
    time: npt.NDArray[np.float32]
    spectral: npt.NDArray[np.float32]
    hurst: npt.NDArray[np.float32]
    moments: npt.NDArray[np.int32]
    time_exact: npt.NDArray[np.float64]
    wavelet: npt.NDArray[np.int32]
    wavelet_used: npt.NDArray[np.int32]
    slope_stderr: npt.NDArray[np.float64]
    r2: npt.NDArray[np.float64]
    spectral_wls: npt.NDArray[np.float64]
    spectral_wls_se: npt.NDArray[np.float64]
    spectral_ci_low: npt.NDArray[np.float64]
    spectral_ci_high: npt.NDArray[np.float64]
    hurst_ci_low: npt.NDArray[np.float64]
    hurst_ci_high: npt.NDArray[np.float64]
    fit_q: npt.NDArray[np.float64]
    wls_levels: npt.NDArray[np.int32]
    hurst_wls: npt.NDArray[np.float64]
    wls_first_level: npt.NDArray[np.int32]
    wls_last_level: npt.NDArray[np.int32]
    wls_trusted: npt.NDArray[np.bool_]
    spectral_se: npt.NDArray[np.float64]
    segment: npt.NDArray[np.int64]
    first_sample: npt.NDArray[np.int64]
    level_log2_energy: npt.NDArray[np.float32]
    levels_used: int
    level_count: npt.NDArray[np.int32]
    level_bias: npt.NDArray[np.float64]
    level_variance: npt.NDArray[np.float64]
    level_fit: npt.NDArray[np.float64]
    filled: npt.NDArray[np.int64]
    dropped: npt.NDArray[np.int64]
    timestamp: Optional[pd.Index]
    # generated from the schema: estimate-attributes end
    def __init__(self, values: dict) -> None: ...
    def __len__(self) -> int: ...
    def to_frame(self) -> pd.DataFrame: ...
    def rows_text(self) -> str: ...
    def plot(self, ax: Any = None, exponent: Literal["hurst", "spectral"] = "hurst") -> Any: ...
    def plot_logscale(self, k: SupportsIndex, ax: Any = None) -> Any: ...
    def weighted(self, exponent: Literal["hurst", "spectral"] = "hurst") -> tuple[
        npt.NDArray[np.float64], npt.NDArray[np.float64], npt.NDArray[np.float64], npt.NDArray[np.bool_]]: ...

# generated from the schema: estimate-signature begin
@overload
def estimate(x: pd.DataFrame, window: _Whole, shift: _Whole = 1, t0: float = 0.0, dt: float = 1.0,
             order: _Whole = 1, gaps: Literal["refuse", "split", "interpolate", "drop", "error"] = "refuse",
             threads: _Whole = 0, levels: Union[Literal["auto"], tuple[_Whole, Optional[_Whole]]] = "auto",
             boundary: Literal["wrap", "exclude"] = "exclude", fit_wavelet: _Whole = 4, skip_windows: _Whole = 0,
             max_windows: _Whole = 0, progress: Optional[bool] = None) -> pd.DataFrame: ...
@overload
def estimate(x: Union[npt.ArrayLike, Sequence[SupportsFloat], memoryview, pd.Series], window: _Whole,
             shift: _Whole = 1, t0: float = 0.0, dt: float = 1.0, order: _Whole = 1,
             gaps: Literal["refuse", "split", "interpolate", "drop", "error"] = "refuse", threads: _Whole = 0,
             levels: Union[Literal["auto"], tuple[_Whole, Optional[_Whole]]] = "auto",
             boundary: Literal["wrap", "exclude"] = "exclude", fit_wavelet: _Whole = 4, skip_windows: _Whole = 0,
             max_windows: _Whole = 0, progress: Optional[bool] = None) -> Estimate: ...
# generated from the schema: estimate-signature end

@dataclass(frozen=True)
class SeriesFile:
    path: str
    samples: npt.NDArray[np.float32]
    reason: Literal["end of file", "end mark", "not a number", "sample limit"]
    stop_line: int
    stop_text: bytes
    line_count: int
    no_value_samples: npt.NDArray[np.int64]
    no_value_lines: npt.NDArray[np.int64]
    @property
    def complete(self) -> bool: ...

def read_series(path: _Path) -> SeriesFile: ...
def plot_frame(frame: pd.DataFrame, ax: Any = None, exponent: Literal["hurst", "spectral"] = "hurst") -> Any: ...

@dataclass(frozen=True)
class AnswersFile:
    path: str
    window: int
    shift: int
    t0: float
    dt: float
    order: int
    questions: tuple[int, ...]
    at: tuple[int, ...]
    end_offset: int
    ended: bool
    @property
    def tini(self) -> float: ...
    @property
    def tstep(self) -> float: ...

def read_answers(path: _Path) -> AnswersFile: ...
def read_results(path: _Path, times: Union[bool, _Path] = False) -> pd.DataFrame: ...
def format_rows(time: npt.ArrayLike, spectral: npt.ArrayLike, hurst: npt.ArrayLike,
                moments: npt.ArrayLike) -> str: ...
def window_count(length: int, window: int, shift: int) -> int: ...
def time_mark(sample: int, t0: float, dt: float) -> float: ...

class GapsApplied(NamedTuple):
    samples: npt.NDArray[np.float32]
    filled: npt.NDArray[np.int64]
    dropped: npt.NDArray[np.int64]
    warning: str

def apply_gaps(x: npt.ArrayLike, gaps: Literal["interpolate", "drop"]) -> GapsApplied: ...
def result_path(directory: Union[str, bytes, PathLike[str]], entry: Union[str, bytes, PathLike[str]]) -> bytes: ...
def kernel_paths() -> list[str]: ...
def kernel_path() -> str: ...
def select_kernel_path(name: str) -> None: ...
