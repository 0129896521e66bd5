"""estimate releases the GIL and keeps no shared state between calls: series run on many
threads at once give the rows they give one at a time, and threads=k splitting the windows of
one series gives the rows of one thread."""

from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

import quorvelantix as qx
from conftest import random_walk

COLUMNS = ("time", "spectral", "hurst", "moments", "wavelet", "wavelet_used", "level_log2_energy",
           "slope_stderr", "r2", "time_exact", "first_sample")


def assert_same(a, b, what):
    for name in COLUMNS:
        u, v = getattr(a, name), getattr(b, name)
        assert u.dtype == v.dtype and u.shape == v.shape, (what, name)
        assert u.tobytes() == v.tobytes(), (what, name)


def test_many_series_on_eight_threads():
    """32 series, different in length, window and order, so that threads stand in each other's
    filter records if they share one."""
    jobs = [(random_walk(100 + k, 300 + 37 * k), (64, 100, 128, 256)[k % 4], 1 + k % 5, 1 + k % 10)
            for k in range(32)]

    def run(job):
        x, window, shift, order = job
        return qx.estimate(x, window, shift, order=order)

    alone = [run(job) for job in jobs]
    with ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(run, jobs))
    for k, (a, b) in enumerate(zip(alone, together)):
        assert len(a) > 0
        assert_same(a, b, f"series {k}")


@pytest.mark.parametrize("threads", [2, 3, 8, 500])
def test_threads_share_one_series(threads):
    x = random_walk(9, 2000)
    x[1500] = np.nan  # rows of two runs: the blocks of threads cross from one to the next
    one = qx.estimate(x, 100, 7, order=2, gaps="split", threads=1)
    many = qx.estimate(x, 100, 7, order=2, gaps="split", threads=threads)
    assert len(one) > threads or threads == 500
    assert_same(one, many, f"threads={threads}")
    assert np.array_equal(one.segment, many.segment)
