#!/usr/bin/env python3
"""The tree-ring example through the Python module: read the series as the program reads it,
estimate with the answers of examples/treering/answers.txt (window 256, shift 16, Tini -6000,
Tstep 1, trend order 1), print the first rows and draw the three columns into a PNG; then how
far to trust them: the Hurst exponent with the 95% band of the weighted estimate, and the
logscale diagram of one window.

    PYTHONPATH=build/python /usr/bin/python3 examples/python/treering.py [OUTPUT_DIR]

Writes OUTPUT_DIR/treering.png, treering-band.png and treering-logscale.png (default: the
current folder). scripts/run-example runs it into example-run/python/.
"""

import os
import sys

import matplotlib

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402

import pandas as pd  # noqa: E402

import quorvelantix as qx  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SERIES = os.path.join(HERE, "..", "treering", "tree_ring_widths_methuselah_walk.txt")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)

    series = qx.read_series(SERIES)
    print(f"{len(series.samples)} samples, read to the {series.reason}")
    # a named series: the figures' titles name it
    rows = qx.estimate(pd.Series(series.samples, name="tree-ring widths"), window=256, shift=16, t0=-6000, dt=1, order=1)
    frame = rows.to_frame()
    print(frame[["time", "spectral", "hurst", "moments", "wavelet", "slope_stderr", "r2"]].head())

    fig, axes = plt.subplots(3, 1, sharex=True, figsize=(10, 7))
    panels = (("spectral", "spectral exponent", "-"), ("hurst", "Hurst exponent", "-"),
              ("moments", "vanishing moments", "."))
    for k, (ax, (column, label, style)) in enumerate(zip(axes, panels)):
        ax.plot(frame["time"], frame[column], style, color=f"C{k}")
        ax.set_ylabel(label)
        ax.grid(alpha=0.3)
    axes[-1].set_xlabel("time mark of the window's last sample: the year (first sample at -6000, step 1)")
    fig.suptitle("Tree-ring widths: window 256, shift 16, trend order 1")
    fig.tight_layout()
    path = os.path.join(out, "treering.png")
    fig.savefig(path, dpi=100)
    print(f"figure: {path}")

    # How far to trust each window: the program's H and the weighted estimate with its 95% band.
    print(frame[["time", "hurst", "hurst_ci_low", "hurst_ci_high", "fit_q"]].head())
    covered = ((frame["hurst_ci_low"] <= frame["hurst"]) & (frame["hurst"] <= frame["hurst_ci_high"])).mean()
    print(f"the program's H lies inside the weighted estimate's 95% interval in {covered:.0%} of the windows")
    ax = rows.plot()  # its own figure: the title names the series and the windows, the legend beneath
    fig = ax.figure
    fig.set_size_inches(10, 5)
    path = os.path.join(out, "treering-band.png")
    fig.savefig(path, dpi=100)
    print(f"figure: {path}")

    k = len(rows) // 2
    fig = rows.plot_logscale(k).figure
    path = os.path.join(out, "treering-logscale.png")
    fig.savefig(path, dpi=100)
    print(f"figure: {path}")


if __name__ == "__main__":
    main()
