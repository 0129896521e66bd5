"""Memory: a work array that cannot be had raises MemoryError, and the interpreter goes on (run in
a child interpreter whose address space is capped a little above what it holds, so that the
window's buffers, 2 x 128 MB, do not fit); a long series taken in pieces (skip_windows,
max_windows) gives the whole's rows."""

import subprocess
import sys

import numpy as np
import pandas as pd
import pytest

import quorvelantix as qx

CHILD = r"""
import resource
import numpy as np
import quorvelantix as qx
x = np.zeros(2**25 + 10, np.float32)
x[::2] = 1
with open("/proc/self/status") as f:
    size = next(int(line.split()[1]) for line in f if line.startswith("VmSize"))
limit = size * 1024 + 200 * 2**20
resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
try:
    qx.estimate(x, 2**25, 2**25)
    print("no error")
except MemoryError:
    print("MemoryError")
print(len(qx.estimate(np.arange(100, dtype=np.float32), 64)))
"""


def test_memory_error_leaves_the_interpreter_running():
    done = subprocess.run([sys.executable, "-c", CHILD], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["MemoryError", "37"]


@pytest.mark.parametrize("gaps,piece,threads", [
    ("split", 100, 1),    # pieces that cross from one run of finite samples to the next
    ("split", 37, 2),
    ("drop", 64, 2),      # time marks of the series without its gaps
    ("interpolate", 1000, 1),  # one piece: the whole
])
def test_pieces_of_a_long_series_join_to_the_whole(gaps, piece, threads):
    """skip_windows and max_windows: the rows of each piece, every column and level matrix, are
    those of the whole call, so that a long series can be taken in pieces of bounded memory."""
    x = np.cumsum(np.random.default_rng(8).standard_normal(5000)).astype(np.float32)
    x[2000:2003] = np.nan
    x[3100] = np.nan
    options = dict(t0=1990.5, dt=0.1, gaps=gaps, threads=threads)
    whole = qx.estimate(x, 256, 7, **options)
    parts = [qx.estimate(x, 256, 7, skip_windows=skip, max_windows=piece, **options)
             for skip in range(0, len(whole), piece)]
    assert [len(p) for p in parts[:-1]] == [piece] * (len(parts) - 1)
    joined = pd.concat([p.to_frame() for p in parts], ignore_index=True)
    assert joined.equals(whole.to_frame())
    for name in ("level_log2_energy", "level_count", "level_bias", "level_variance"):
        assert np.array_equal(np.concatenate([getattr(p, name) for p in parts]), getattr(whole, name), equal_nan=True)


def test_windows_asked_beyond_the_series_or_below_zero():
    x = np.cumsum(np.random.default_rng(9).standard_normal(1000)).astype(np.float32)
    with pytest.warns(UserWarning, match=r"^the estimate has no rows: skip_windows = 50 leaves none of the "
                                         r"series' 47 windows$"):
        assert len(qx.estimate(x, 64, 20, skip_windows=50)) == 0
    assert len(qx.estimate(x, 64, 20, skip_windows=40, max_windows=100)) == 7
    assert len(qx.estimate(x, 64, 20, skip_windows=40, max_windows=2**63 - 1)) == 7  # no overflow
    for name in ("skip_windows", "max_windows"):
        with pytest.raises(ValueError, match=rf"^{name} = -1: {name} is at least 0"):
            qx.estimate(x, 64, **{name: -1})
