"""estimate gives the program's rows: rendered with the program's row format they equal its
result files byte for byte, on the example data and on seeded random series over a table of
answers, on every kernel path the processor runs; and the float32 columns are the same bits on
every path."""

import os
import shutil

import numpy as np
import pytest

import quorvelantix as qx
from conftest import EXAMPLES, random_walk, result_bytes, run_program, write_series

# window, shift (1, 7 or the window), order
WINDOWS = (64, 100, 256, 1000, 4096)
SETTINGS = [(w, s, o) for w in WINDOWS for s in (1, 7, w) for o in (1, 2, 5, 10)]
WINDOWS_PER_SHIFT = {1: 40, 7: 12}  # windows beyond the first; shift = window: 2


def series_for(window, shift, seed):
    """A random walk of a few windows, ending with shift - 1 samples that do not fill another
    shift (the program leaves them out)."""
    more = WINDOWS_PER_SHIFT.get(shift, 2)
    return random_walk(seed, window + more * shift + shift - 1)


def bits(column):
    return np.asarray(column).view(np.uint32 if column.dtype == np.float32 else np.uint64)


def assert_same_bits(a, b, what):
    for name in ("time", "spectral", "hurst"):
        assert np.array_equal(bits(getattr(a, name)), bits(getattr(b, name))), f"{what}: {name}"
    assert np.array_equal(a.moments, b.moments), f"{what}: moments"
    assert np.array_equal(a.level_log2_energy.view(np.uint32), b.level_log2_energy.view(np.uint32)), what


@pytest.mark.parametrize("window,shift,order", SETTINGS)
def test_random_series_every_path(tmp_path, kernel_paths, on_path, window, shift, order):
    x = series_for(window, shift, seed=window * 1000 + shift * 10 + order)
    write_series(tmp_path / "walk", x)
    first = None
    for path in kernel_paths:
        run_program(tmp_path, ["walk"], window, shift, 1.5, 0.25, order, kernel_path=path)
        expected = result_bytes(tmp_path, "walk")
        on_path(path)
        got = qx.estimate(x, window, shift, t0=1.5, dt=0.25, order=order)
        assert len(got) == expected.count(b"\r\n") > 0
        assert got.rows_text().encode() == expected, path
        if first is None:
            first = got
        else:
            assert_same_bits(got, first, f"{path} against {kernel_paths[0]}")


EXAMPLE_RUNS = [
    ("treering", "tree_ring_widths_methuselah_walk.txt"),
    ("fbm", "fbm_h02.txt"), ("fbm", "fbm_h05.txt"), ("fbm", "fbm_h08.txt"),
]


@pytest.mark.parametrize("example,entry", EXAMPLE_RUNS)
def test_example_data(tmp_path, kernel_paths, on_path, example, entry):
    """The example folders with their own answers, the series read with the program's reader."""
    folder = tmp_path / example
    shutil.copytree(os.path.join(EXAMPLES, example), folder)
    with open(folder / "answers.txt") as f:
        window, shift, times, order = [line.strip() for line in f if line.strip()][:4]
    t0, dt = (float(v) for v in times.split(","))
    series = qx.read_series(folder / entry)
    assert series.complete
    for path in kernel_paths:
        run_program(folder, [entry], int(window), int(shift), t0, dt, int(order), kernel_path=path)
        on_path(path)
        got = qx.estimate(series.samples, int(window), int(shift), t0=t0, dt=dt, order=int(order))
        assert got.rows_text().encode() == result_bytes(folder, entry), path


def test_non_finite_rows(tmp_path):
    """Windows over a stretch of zeros have no finite exponent: NaN, Infinity or -Infinity in
    the same places and the same text as the program writes."""
    rng = np.random.default_rng(7)
    x = np.concatenate([rng.standard_normal(100), np.zeros(150), rng.standard_normal(100)]).astype(np.float32)
    write_series(tmp_path / "zeros", x)
    run_program(tmp_path, ["zeros"], 64, 16, 0.5, 0.25, 2)
    got = qx.estimate(x, 64, 16, t0=0.5, dt=0.25, order=2)
    assert not np.isfinite(got.spectral).all()
    assert got.rows_text().encode() == result_bytes(tmp_path, "zeros")


def test_time_exact_keeps_the_step():
    """Julian-day time marks: the float32 column loses the step, time_exact keeps it."""
    x = random_walk(3, 64 + 9)
    got = qx.estimate(x, 64, 1, t0=2451545.0, dt=0.125)
    assert np.array_equal(got.time_exact, 2451545.0 + (np.arange(10) + 63) * 0.125)
    assert np.array_equal(got.time, got.time_exact.astype(np.float32))
