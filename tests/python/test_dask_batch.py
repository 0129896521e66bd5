"""The Dask route of many series: on a local cluster of two worker processes, the frame that
quorvelantix.estimate gives on one machine, whatever the series are held in and however they
are cut into tasks; warnings and errors raised on the workers reach the caller."""

import os
import warnings

import numpy as np
import pandas as pd
import pytest

import quorvelantix as qx
from conftest import EXAMPLES, random_walk

distributed = pytest.importorskip("distributed", reason="Dask's distributed is not installed "
                                  "(Debian's python3-distributed: scripts/install-packages dask)")
from quorvelantix import dask_batch  # noqa: E402

N = 1500
GAPPY = random_walk(3, N).astype(np.float64)
GAPPY[[200, 201, 900]] = np.nan
FRAME = pd.DataFrame({"walk": random_walk(1, N), "label": ["a"] * N, "gappy": GAPPY,
                      "short": np.r_[random_walk(2, 100), np.full(N - 100, np.nan)],
                      7: random_walk(4, N).astype(np.float16), "long": random_walk(5, N)})
ARGUMENTS = dict(window=128, shift=16, t0=5.0, dt=0.5, order=2, gaps="split")


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        yield client


def equal_frames(mine, theirs):
    pd.testing.assert_frame_equal(mine, theirs, check_exact=True)
    for name in ("filled", "dropped"):
        assert mine.attrs[name].keys() == theirs.attrs[name].keys()
        for key in mine.attrs[name]:
            np.testing.assert_array_equal(mine.attrs[name][key], theirs.attrs[name][key])


@pytest.mark.parametrize("series_per_task, threads", [(1, 1), (2, 2), (10, 1)])
def test_a_frame_gives_the_rows_of_one_machine_from_both_workers(client, series_per_task, threads):
    with warnings.catch_warnings(record=True) as here:
        warnings.simplefilter("always")
        alone = qx.estimate(FRAME, **ARGUMENTS)
    with distributed.get_task_stream(client) as stream, warnings.catch_warnings(record=True) as there:
        warnings.simplefilter("always")
        spread = dask_batch.estimate(FRAME, series_per_task=series_per_task, threads=threads, **ARGUMENTS)
    equal_frames(spread, alone)
    said = [str(w.message) for w in here]
    assert any(m.startswith("series 'short': the estimate has no rows") for m in said)
    assert [str(w.message) for w in there if str(w.message).startswith("series ")] == said
    if series_per_task < 5:  # more than one task: both worker processes took some
        workers = {t["worker"] for t in stream.data if t["key"].startswith("_task")}
        assert workers == set(client.scheduler_info()["workers"])


def test_series_files_and_a_mapping_of_dated_series(client):
    paths = [os.path.join(EXAMPLES, "fbm", f"fbm_h0{h}.txt") for h in (2, 5, 8)]
    spread = dask_batch.estimate(paths, window=1024, shift=64)
    for path in paths:
        alone = qx.estimate(qx.read_series(path).samples, window=1024, shift=64).to_frame()
        mine = spread[spread["series"] == path].drop(columns="series").reset_index(drop=True)
        pd.testing.assert_frame_equal(mine, alone, check_exact=True)
    assert list(pd.unique(spread["series"])) == paths

    days = pd.bdate_range("1998-01-01", periods=N)
    dated = {"a": pd.Series(random_walk(6, N), index=days), "b": pd.Series(random_walk(7, N), index=days)}
    equal_frames(dask_batch.estimate(dated, 256, shift=32, series_per_task=1),
                 qx.estimate(pd.DataFrame(dated), 256, shift=32))


@pytest.mark.parametrize("x, arguments, error, message", [
    (FRAME[["walk", "gappy"]], {}, ValueError, r"^series 'gappy': sample 200 is nan: samples are finite"),
    (FRAME[["walk"]], {"order": 11}, ValueError, r"^order = 11: the trend order is between 1 and 10$"),
    (FRAME[["label"]], {}, qx.ArgumentTypeError, r"^x is a DataFrame of object: a frame of series holds numeric"),
    ({"x": ["a", "b"]}, {}, qx.ArgumentTypeError, r"^x is a DataFrame of object: a frame of series holds numeric"),
    ([os.path.join(EXAMPLES, "no such file")], {}, FileNotFoundError, r"no such file"),
    ({}, {}, ValueError, r"^x holds no series$"),
    (np.zeros(500), {}, TypeError, r"^x is a ndarray: the series are a DataFrame, a mapping"),
    (FRAME[["walk"]], {"series_per_task": 0}, ValueError, r"^series_per_task = 0: a task holds a whole number"),
])
def test_refusals_reach_the_caller(client, x, arguments, error, message):
    with pytest.raises(error, match=message):
        dask_batch.estimate(x, 128, **arguments)
