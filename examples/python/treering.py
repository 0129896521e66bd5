#!/usr/bin/env python3
"""The tree-ring example through the Python module: read the series as the program reads it,
estimate with the answers of examples/treering/answers.txt (window 256, shift 16, Tini -6000,
Tstep 1, trend order 1), print the first rows and draw the three columns into a PNG.

    PYTHONPATH=build/python /usr/bin/python3 examples/python/treering.py [OUTPUT_DIR]

Writes OUTPUT_DIR/treering.png (default: the current folder). scripts/run-example runs it into
example-run/python/.
"""

import os
import sys

import matplotlib

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402

import quorvelantix as qx  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SERIES = os.path.join(HERE, "..", "treering", "tree_ring_widths_methuselah_walk.txt")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)

    series = qx.read_series(SERIES)
    print(f"{len(series.samples)} samples, read to the {series.reason}")
    rows = qx.estimate(series.samples, window=256, shift=16, t0=-6000, dt=1, order=1)
    frame = rows.to_frame()
    print(frame[["time", "spectral", "hurst", "moments", "wavelet", "slope_stderr", "r2"]].head())

    fig, axes = plt.subplots(3, 1, sharex=True, figsize=(10, 7))
    panels = (("spectral", "spectral exponent", "-"), ("hurst", "Hurst exponent", "-"),
              ("moments", "vanishing moments", "."))
    for k, (ax, (column, label, style)) in enumerate(zip(axes, panels)):
        ax.plot(frame["time"], frame[column], style, color=f"C{k}")
        ax.set_ylabel(label)
        ax.grid(alpha=0.3)
    axes[-1].set_xlabel("time mark of the window's last sample (year)")
    fig.suptitle("Tree-ring widths: window 256, shift 16, trend order 1")
    fig.tight_layout()
    path = os.path.join(out, "treering.png")
    fig.savefig(path, dpi=100)
    print(f"figure: {path}")


if __name__ == "__main__":
    main()
