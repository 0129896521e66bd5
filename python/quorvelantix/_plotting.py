"""The figures of an Estimate: the exponent against time with the weighted estimate's band, and the
logscale diagram of one window (matplotlib, imported when a figure is drawn)."""

import operator

import numpy as np

from . import _core


def _axes(ax):
    """ax, or the axes of a new figure."""
    if ax is not None:
        return ax
    import matplotlib.pyplot as plt
    return plt.subplots(figsize=(8, 4.5))[1]


def plot(e, ax=None, exponent="hurst"):
    """Estimate.plot (its docstring says what is drawn)."""
    if exponent not in ("hurst", "spectral"):
        raise ValueError(f"exponent = {exponent!r}: exponent is \"hurst\" or \"spectral\"")
    ax = _axes(ax)
    low, high = getattr(e, f"{exponent}_ci_low"), getattr(e, f"{exponent}_ci_high")
    t = e.time_exact
    ax.fill_between(t, low, high, color="C0", alpha=0.25, linewidth=0, label="95% interval (weighted fit)")
    ax.plot(t, (low + high) / 2, "--", color="C0", linewidth=1, label="weighted, bias-corrected estimate")
    ax.plot(t, getattr(e, exponent), color="k", linewidth=1, label="the program's estimate")
    ax.set_xlabel("time mark of the window's last sample")
    ax.set_ylabel("Hurst exponent H" if exponent == "hurst" else "spectral exponent")
    ax.legend(loc="best", fontsize="small")
    return ax


def plot_logscale(e, k, ax=None):
    """Estimate.plot_logscale (its docstring says what is drawn)."""
    k = operator.index(k)
    if not -len(e) <= k < len(e):
        raise IndexError(f"k = {k}: the estimate has {len(e)} windows")
    ax = _axes(ax)
    levels = np.arange(1, e.levels_used + 1)
    energy = e.level_log2_energy[k].astype(np.float64)
    y = energy - e.level_bias[k]
    half = _core.INTERVAL_Z * np.sqrt(e.level_variance[k])
    ax.errorbar(levels, y, yerr=half, fmt="o", color="C0", capsize=3,
                label="log2 energy - bias, 95% bar")
    first, last = e._fit_levels or (1, e.levels_used)  # the fit's levels
    fitted = (levels >= first) & (levels <= last) & np.isfinite(y)
    if fitted.sum() >= 2 and np.isfinite(e.spectral_wls[k]):
        w = 1.0 / e.level_variance[k][fitted]
        centre, mean = np.average(levels[fitted], weights=w), np.average(y[fitted], weights=w)
        span = levels[fitted][[0, -1]]
        ax.plot(span, mean + e.spectral_wls[k] * (span - centre), "-", color="C0",
                label=f"weighted fit, levels {span[0]}-{span[-1]}: {e.spectral_wls[k]:.3f}")
    shown = np.isfinite(energy)
    if shown.sum() >= 2 and np.isfinite(e.spectral[k]):
        centre, mean = levels[shown].mean(), energy[shown].mean()
        ax.plot(levels[[0, -1]], mean + float(e.spectral[k]) * (levels[[0, -1]] - centre), ":",
                color="k", label=f"the program's line: {float(e.spectral[k]):.3f}")
    ax.set_xlabel("level j (1 = finest)")
    ax.set_ylabel("log2 energy")
    ax.set_xticks(levels)
    ax.legend(loc="best", fontsize="small")
    return ax
