"""The weighted estimate's 95% interval with every argument at its default covers the true exponent
in at least 90% of the windows of exact series: fractional Brownian motion sampled at points
(H = 0.2, 0.3, 0.5 and 0.8) and averaged over each step (H = 0.3 and 0.8, as a table of monthly
means of a level is), its increments (fractional Gaussian noise, H = 0.3 and 0.8) and white noise,
320 non-overlapping windows of 1024 samples per case from series of the project's generator
(tools/fbm, fixed seeds). An interval that never misses (wider than the data need) fails too, as
does a mean of hurst_wls more than 0.03 from the truth on fBm sampled at points, H 0.2 included:
there the finest levels of a sampled path bend furthest from a straight line, and the fit takes
the bend from the model of the sampled process."""

import os
import subprocess

import numpy as np
import pytest

import quorvelantix as qx

WINDOW = 1024
WINDOWS = 320
PER_SERIES = 16  # windows per generated series, as tools/accuracy takes them

MEAN_OF = 8
CASES = [  # kind, H; the exponent by the program's rule is H for fBm and its means, H - 1 for its increments
    ("fBm", 0.2), ("fBm", 0.3), ("fBm", 0.5), ("fBm", 0.8),
    ("fGn", 0.3), ("fGn", 0.5), ("fGn", 0.8),
    ("fBm means", 0.3), ("fBm means", 0.8),  # a path averaged over each step, as a table of monthly means
]


def generated(hurst, samples, seed, folder):
    path = os.path.join(folder, f"fbm_{seed}.txt")
    subprocess.run([os.environ["QX_FBM"], repr(hurst), str(samples), str(seed), path], check=True)
    return qx.read_series(path).samples.astype(np.float64)


def windows_of(kind, hurst, folder):
    """The estimate, with the defaults, of WINDOWS windows of the kind at hurst."""
    parts = []
    for index in range(WINDOWS // PER_SERIES):
        seed = 30_000_000 + round(hurst * 1000) * 100 + index + {"fBm": 0, "fGn": 50, "fBm means": 70}[kind]
        if kind == "fBm means":
            parts.append(generated(hurst, WINDOW * PER_SERIES * MEAN_OF, seed, folder).reshape(-1, MEAN_OF).mean(axis=1))
            continue
        path = generated(hurst, WINDOW * PER_SERIES + 1, seed, folder)
        parts.append(np.diff(path) if kind == "fGn" else path[:-1])
    return qx.estimate(np.concatenate(parts), WINDOW, WINDOW)


@pytest.mark.skipif("QX_FBM" not in os.environ, reason="QX_FBM names the generator (CTest sets it)")
@pytest.mark.parametrize("kind,hurst", CASES, ids=[f"{k} H {h}" for k, h in CASES])
def test_default_interval_covers_the_truth(kind, hurst, tmp_path):
    r = windows_of(kind, hurst, tmp_path)
    truth = hurst - 1.0 if kind == "fGn" else hurst
    assert len(r) == WINDOWS
    covered = np.mean((r.hurst_ci_low <= truth) & (truth <= r.hurst_ci_high))
    assert 0.90 <= covered < 0.995, covered
    assert np.mean(r.wls_trusted) >= 0.85
    if kind == "fBm":
        assert abs(np.mean(r.hurst_wls) - hurst) < 0.03
    if kind == "fGn" and hurst == 0.5:  # white noise: the intervals of the weighted estimate hold there
        assert abs(np.mean(r.hurst_wls) + 0.5) < 3 * np.std(r.hurst_wls) / np.sqrt(len(r))
