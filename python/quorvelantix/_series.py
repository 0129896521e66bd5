"""What a series may be and how it becomes the float32 samples the program holds: numpy arrays
(masked values are gaps), pandas Series (nullable dtypes, pd.NA a gap, a dated index), lists and
memoryviews."""

import sys

import numpy as np

from ._arguments import ArgumentTypeError


def _dated_index(x):
    """The DatetimeIndex or PeriodIndex of a pandas Series x (None for anything else), after
    checking that its times grow from sample to sample."""
    index = getattr(x, "index", None)
    if type(index).__name__ not in ("DatetimeIndex", "PeriodIndex") or not hasattr(x, "iloc"):
        return None
    if index.hasnans:
        k = int(np.flatnonzero(index.isna())[0])
        raise ValueError(f"x.index[{k}] is NaT: a dated series has a time at every sample")
    times = index.asi8  # nanoseconds, or periods, from 1970
    later = times[1:] > times[:-1]
    if not later.all():
        k = int(np.argmin(later)) + 1
        found = "again" if times[k] == times[k - 1] else f"after {index[k - 1]}"
        raise ValueError(f"x.index[{k}] = {index[k]}: the times of a dated series grow from sample to sample, "
                         f"found {index[k]} {found} (sort the series and drop repeated times)")
    return index


def _time_text(dates):
    """None without dates, else the text of sample k's time in them for a message about the sample:
    the date alone where the time is midnight, a period as pandas writes it."""
    if dates is None:
        return None

    def text(k: int) -> str:
        t = dates[k]
        return str(t.date()) if hasattr(t, "normalize") and t == t.normalize() else str(t)
    return text


# What a series may be, named in the message that refuses anything else.
_SERIES_KINDS = ("numbers: a 1-D numpy array of integers or floats (masked values are gaps), a pandas Series "
                 "(nullable Int64 and Float64 too, pd.NA a gap), a list of numbers or a memoryview")


def _samples(x) -> np.ndarray:
    """x as float32 samples, 1-D, with NaN for its gaps (NaN, pd.NA, masked values); a value
    beyond the float32 range is infinite, so refused or a gap as the gaps rule says.
    ArgumentTypeError names what x holds, ValueError a shape that is not 1-D."""
    masked = None
    if type(x).__module__.partition(".")[0] == "pandas" and hasattr(x, "to_numpy") and hasattr(x, "dtype"):
        if getattr(x.dtype, "kind", "O") in "iuf":  # numpy's and the nullable dtypes; pd.NA as NaN
            x = x.to_numpy(dtype=np.float64, na_value=np.nan)
        elif x.dtype == object:
            x = x.to_numpy()
        else:
            raise ArgumentTypeError(f"x holds {x.dtype} values: a series holds {_SERIES_KINDS}")
    elif np.ma.isMaskedArray(x):
        masked = np.ma.getmaskarray(x)
        x = np.ma.getdata(x)
    samples = np.asarray(x)
    if samples.dtype == object:
        samples = _object_samples(samples)
    if samples.dtype.kind not in "iuf":
        raise ArgumentTypeError(f"x holds {samples.dtype} values: a series holds {_SERIES_KINDS}")
    if samples.ndim != 1:
        raise ValueError(f"x has {samples.ndim} dimensions: a series is 1-D")
    with np.errstate(over="ignore"):
        samples = samples.astype(np.float32, copy=masked is not None)
    if masked is not None:
        samples[masked] = np.nan
    return samples


def _object_samples(values: np.ndarray) -> np.ndarray:
    """An object array of numbers and pd.NA as float64, pd.NA as NaN; ArgumentTypeError naming
    the first entry that is neither."""
    na = getattr(sys.modules.get("pandas"), "NA", None)  # pd.NA only where pandas is in use
    flat = values.ravel()
    out = np.empty(flat.shape, np.float64)
    for i, v in enumerate(flat):
        if v is na and na is not None:
            out[i] = np.nan
        elif isinstance(v, (int, float, np.integer, np.floating)) and not isinstance(v, (bool, np.bool_)):
            try:
                out[i] = v
            except OverflowError:  # a whole number beyond any float
                out[i] = np.inf if v > 0 else -np.inf
        else:
            raise ArgumentTypeError(f"x holds object values ({type(v).__name__} at {i}): a series holds {_SERIES_KINDS}")
    return out.reshape(values.shape)

