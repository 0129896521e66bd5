"""What lies behind each row: the slope over level_log2_energy (with boundary="wrap" and
fit_wavelet=0, the program's energies), computed as the program does, gives spectral back bit for bit; slope_stderr and r2 are those of numpy's least-squares line."""

import numpy as np
import pytest

import quorvelantix as qx
from conftest import random_walk


def program_slope(y):
    """The program's regression of the level energies y (float32, windows x levels) on the
    levels 1..m: abscissa mean and spread summed in float with each sum rounded to float32, the
    mean of y in double, the covariance over the float abscissa mean in double, divided by the
    float spread, rounded to float32."""
    m = y.shape[1]
    levels = np.arange(1, m + 1, dtype=np.float32)
    total = np.float32(0)
    for j in levels:
        total = np.float32(np.float64(total) + np.float64(j))
    mean_x = np.float32(np.float64(total) / m)
    spread = np.float32(0)
    for j in levels:
        d = np.float64(j) - np.float64(mean_x)
        spread = np.float32(np.float64(spread) + d * d)
    slopes = []
    for row in y.astype(np.float64):
        s = 0.0
        for v in row:
            s += v
        mean_y = s / m
        covariance = 0.0
        for v, j in zip(row, levels):
            covariance += (v - mean_y) * (np.float64(j) - np.float64(mean_x))
        slopes.append(np.float32(covariance / np.float64(spread)))
    return np.array(slopes, dtype=np.float32)


CASES = [  # series, window, shift, order
    ("random walk", random_walk(11, 1400), 256, 37, 1),
    ("white noise", np.random.default_rng(12).standard_normal(1300).astype(np.float32), 1000, 7, 5),
    ("short window", random_walk(13, 300), 64, 3, 10),
    ("odd window", random_walk(14, 500), 100, 9, 2),
]


@pytest.mark.parametrize("name,x,window,shift,order", CASES, ids=[c[0] for c in CASES])
def test_fit_over_levels(name, x, window, shift, order):
    r = qx.estimate(x, window, shift, order=order, boundary="wrap", fit_wavelet=0)  # the program's energies
    y = r.level_log2_energy
    assert y.dtype == np.float32 and y.shape == (len(r), r.levels_used)
    assert np.array_equal(program_slope(y).view(np.uint32), r.spectral.view(np.uint32))

    levels = np.arange(1, r.levels_used + 1, dtype=np.float64)
    for k in range(len(r)):
        row = y[k].astype(np.float64)
        (slope, intercept), cov = np.polyfit(levels, row, 1, cov="unscaled")
        residual = row - (slope * levels + intercept)
        rss = residual @ residual
        stderr = np.sqrt(rss / (len(levels) - 2) * cov[0, 0])
        r2 = 1.0 - rss / np.sum((row - row.mean()) ** 2)
        assert r.slope_stderr[k] == pytest.approx(stderr, rel=1e-9, abs=1e-12)
        assert r.r2[k] == pytest.approx(r2, rel=1e-9, abs=1e-12)
        assert float(r.spectral[k]) == pytest.approx(slope, rel=1e-6, abs=1e-6)
