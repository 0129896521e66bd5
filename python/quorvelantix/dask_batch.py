"""Many series over Dask workers: the rows of ``quorvelantix.estimate`` on one machine, computed
on a cluster.

    estimate(x, window, shift=1, ..., threads=1, series_per_task=1) -> DataFrame

``x`` is a DataFrame of series (each numeric column one series, as for ``quorvelantix.estimate``),
a mapping of names to series, or a list of series files (read on the workers with the program's
reader, so every worker must see them under the same path). The series go to the workers in
tasks of ``series_per_task`` series; each task runs ``quorvelantix.estimate`` with the other
arguments as given (``threads``, default 1, is the threads of each task: a worker of one thread
then runs one series at a time on one core). The frames come back in the order of the series and
are joined into one DataFrame with a ``series`` column first (the column's name, the key, or the
path as given): for a DataFrame the very frame that ``quorvelantix.estimate(x, ...)`` gives, with
its ``attrs["filled"]`` and ``attrs["dropped"]``. Warnings raised on a worker (a series without
rows, gaps left out) are raised again here, an error is raised here as it was raised there.

The tasks run on the Dask scheduler in use: the cluster of an open ``distributed.Client``, such as

    from distributed import Client, LocalCluster
    from quorvelantix import dask_batch
    with LocalCluster(n_workers=2, threads_per_worker=1) as cluster, Client(cluster):
        frame = dask_batch.estimate(series_frame, window=256, shift=16)

and Dask's local threads without one. Needs Dask (Debian's python3-dask and python3-distributed).
"""

from __future__ import annotations

import os
import warnings
from collections.abc import Mapping


def estimate(x, window: int, *, series_per_task: int = 1, threads: int = 1, **arguments):
    """The rows of ``quorvelantix.estimate`` for many series, computed by Dask's workers.

    Parameters
    ----------
    x : pandas.DataFrame, mapping of names to series, or list of paths of series files
    window, threads, **arguments
        As for ``quorvelantix.estimate``; ``threads`` defaults to 1 here.
    series_per_task : int
        How many series one task holds (default 1).

    Returns
    -------
    pandas.DataFrame
        A column ``series``, then the columns of ``Estimate.to_frame()``, the series in order.
    """
    import dask
    import pandas as pd

    import quorvelantix as qx

    if isinstance(series_per_task, bool) or not isinstance(series_per_task, int) or series_per_task < 1:
        raise ValueError(f"series_per_task = {series_per_task!r}: a task holds a whole number of series, at least 1")
    arguments = dict(arguments, window=window, threads=threads)
    if isinstance(x, pd.DataFrame):
        names = qx._estimation._numeric_columns(x)
        if not names:
            return qx.estimate(x, **arguments)  # refused as a frame without series is
        pairs = [(name, x[name]) for name in names]
    elif isinstance(x, Mapping):
        pairs = list(x.items())
    elif isinstance(x, (list, tuple)) and all(isinstance(p, (str, os.PathLike)) for p in x):
        pairs = [(os.fspath(p), None) for p in x]
    else:
        raise TypeError(f"x is a {type(x).__name__}: the series are a DataFrame, a mapping of names to "
                        "series or a list of paths of series files")
    if not pairs:
        raise ValueError("x holds no series")
    tasks = [dask.delayed(_task, pure=True)(pairs[i:i + series_per_task], arguments)
             for i in range(0, len(pairs), series_per_task)]
    results = dask.compute(*tasks)
    for _, caught in results:
        for category, message in caught:
            warnings.warn(message, category, stacklevel=2)
    return _joined([frame for frame, _ in results])


def _task(pairs, arguments):
    """One task on a worker: the long frame of its series (a file read where the series is None)
    and the warnings they raised."""
    import pandas as pd

    import quorvelantix as qx

    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        frames = [qx.estimate(pd.DataFrame({name: qx.read_series(name).samples if series is None else series}),
                              **arguments) for name, series in pairs]
    return _joined(frames), [(w.category, str(w.message)) for w in caught]


def _joined(frames):
    """Long frames of series one after the other, as one; indexed by timestamp where they are."""
    import pandas as pd

    out = pd.concat(frames, ignore_index=isinstance(frames[0].index, pd.RangeIndex))
    for name in ("filled", "dropped"):
        out.attrs[name] = {k: v for frame in frames for k, v in frame.attrs[name].items()}
    return out
