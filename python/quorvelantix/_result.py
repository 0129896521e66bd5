"""The Estimate: the rows of one series as numpy columns, frozen, compared and pickled by value."""

from dataclasses import FrozenInstanceError

import numpy as np

from . import _plotting
from ._files import format_rows
from ._schema import ATTRIBUTES, COLUMNS, HOST_COLUMNS, _attribute_kind, _with_entries


class Estimate:
    """The rows of one series, one entry per window, as numpy columns; frozen (assigning to an
    attribute raises dataclasses.FrozenInstanceError, an AttributeError). Indices count from 0.

    Attributes
    ----------
    {attributes}

    Examples
    --------
    >>> import numpy as np, quorvelantix as qx
    >>> x = np.cumsum(np.random.default_rng(1).standard_normal(400))
    >>> r = qx.estimate(x, window=128, shift=64)
    >>> len(r), r.levels_used, r.level_log2_energy.shape
    (5, 4, (5, 4))
    >>> r.spectral = None
    Traceback (most recent call last):
    ...
    dataclasses.FrozenInstanceError: cannot assign to field 'spectral'
    """

    __slots__ = ("_values", "_fit_levels", "_settings")
    __hash__ = None  # equal by value, and its arrays may change

    def __init__(self, values: dict, fit_levels=None, settings=None):
        object.__setattr__(self, "_values", dict(values))
        object.__setattr__(self, "_fit_levels", fit_levels)  # the levels asked for the weighted fit
        # what the figures name: the arguments of the call (window, shift, order, t0, dt, ...), the
        # series' name and length; not part of the value (two calls that differ only in threads are equal)
        object.__setattr__(self, "_settings", dict(settings or {}))

    def __getattr__(self, name):
        values = object.__getattribute__(self, "_values")
        if name in values:
            return values[name]
        raise AttributeError(f"'Estimate' object has no attribute {name!r}")

    def __setattr__(self, name, value):
        raise FrozenInstanceError(f"cannot assign to field {name!r}")

    def __delattr__(self, name):
        raise FrozenInstanceError(f"cannot delete field {name!r}")

    def __dir__(self):
        public = (name for name in object.__dir__(self) if not name.startswith("_") or name.startswith("__"))
        return sorted(set(public) | set(self._values))

    def __reduce__(self):
        return (Estimate, (self._values, self._fit_levels, self._settings))

    def __eq__(self, other):
        """Equal when both hold the same columns and attributes, each to the bit (NaN equals NaN
        where both hold it), and were asked for the same levels of the weighted fit."""
        if not isinstance(other, Estimate):
            return NotImplemented
        mine, theirs = self._values, other._values
        return (self._fit_levels == other._fit_levels and mine.keys() == theirs.keys()
                and all(_same(mine[name], theirs[name]) for name in mine))

    def __len__(self) -> int:
        return len(self._values["time"])

    def to_frame(self):
        """The rows as a pandas DataFrame.

        Returns
        -------
        pandas.DataFrame
            The columns of ``COLUMNS`` in their order, then one column per level,
            ``log2_energy_1`` .. ``log2_energy_<levels_used>``; indexed by ``timestamp``
            where the series was dated.

        Examples
        --------
        >>> import numpy as np, quorvelantix as qx
        >>> frame = qx.estimate(np.cumsum(np.ones(200)), window=128, shift=8).to_frame()
        >>> list(frame.columns[:4]), len(frame)
        (['time', 'spectral', 'hurst', 'moments'], 10)
        """
        import pandas as pd

        frame = pd.DataFrame({c.name: self._values[c.name] for c in COLUMNS})
        for j in range(self.levels_used):
            frame[f"log2_energy_{j + 1}"] = self.level_log2_energy[:, j]
        if self.timestamp is not None:
            frame.index = self.timestamp
        return frame

    def plot(self, ax=None, exponent: str = "hurst"):
        """The exponent against time: the weighted estimate with its 95% interval as a band, and
        the program's values beside it.

        Parameters
        ----------
        ax : matplotlib.axes.Axes, optional
            Where to draw; a new figure's axes when None.
        exponent : str, default "hurst"
            "hurst": ``hurst``, the weighted ``hurst_wls`` and the band ``hurst_ci_low`` ..
            ``hurst_ci_high``; "spectral": ``spectral``, ``spectral_wls`` and ``spectral_ci_low`` ..
            ``spectral_ci_high``.

        Returns
        -------
        matplotlib.axes.Axes
            The axes drawn on: per segment the band, the weighted estimate (dashed) and the
            program's values (solid), nothing drawn across a gap between segments; crosses on the
            windows the weighted fit does not trust (``wls_trusted``). The time axis shows the
            series' own dates where it was dated (``timestamp``), the time marks otherwise, labelled
            with their first mark and step. The title names the series, the windows, the shift and
            the trend order; the dotted lines of white noise, 1/f noise and the random walk are
            labelled in the right margin, the legend stands beneath the axes. A series shorter
            than one window gives axes that say so in words.

        Examples
        --------
        >>> import matplotlib; matplotlib.use("Agg")
        >>> import numpy as np, quorvelantix as qx
        >>> r = qx.estimate(np.random.default_rng(2).standard_normal(4096), window=1024, shift=256)
        >>> r.plot().get_ylabel()
        'Hurst exponent H = (β − 1) / 2 (no unit)'
        """
        return _plotting.plot(self, ax, exponent)

    def weighted(self, exponent: str = "hurst"):
        """The weighted estimate of an exponent, its 95% interval and whether the fit trusts each window.

        Parameters
        ----------
        exponent : str, default "hurst"
            "hurst" or "spectral".

        Returns
        -------
        tuple of numpy.ndarray
            (estimate, low, high, trusted): ``hurst_wls`` (or ``spectral_wls``), the interval
            ``hurst_ci_low`` .. ``hurst_ci_high`` as float64, and ``wls_trusted`` as bool. Where
            the estimate lacks ``hurst_wls`` it is (``spectral_wls`` - 1) / 2; where it lacks
            ``wls_trusted``, every window is trusted.

        Examples
        --------
        >>> import numpy as np, quorvelantix as qx
        >>> r = qx.estimate(np.random.default_rng(2).standard_normal(4096), window=1024, shift=256)
        >>> estimate, low, high, trusted = r.weighted("hurst")
        >>> bool(np.all((low <= estimate) & (estimate <= high))), trusted.dtype
        (True, dtype('bool'))
        """
        return _plotting.weighted_with_band(self._values.get, exponent, len(self))

    def plot_logscale(self, k: int, ax=None):
        """The logscale diagram of window k: each level's bias-corrected log2 energy with its 95%
        bar, the program's line and the weighted fit.

        Parameters
        ----------
        k : int
            The window, counted from 0.
        ax : matplotlib.axes.Axes, optional
            Where to draw; a new figure's axes when None.

        Returns
        -------
        matplotlib.axes.Axes
            The axes drawn on: y_j = ``level_log2_energy - level_bias`` against the level j with
            bars of 1.96 sqrt(``level_variance``), the weighted fit over its levels (``level_fit``:
            the fitted process, a line of slope ``spectral_wls`` bending at the finest levels),
            and the program's line (slope ``spectral``) through the mean of its level energies;
            the title names the series, the window and the time of its last sample.

        Examples
        --------
        >>> import matplotlib; matplotlib.use("Agg")
        >>> import numpy as np, quorvelantix as qx
        >>> r = qx.estimate(np.random.default_rng(2).standard_normal(4096), window=1024, shift=256)
        >>> r.plot_logscale(0).get_xlabel()
        'level j (1 = finest; scale 2^j samples)'
        """
        return _plotting.plot_logscale(self, k, ax)

    def rows_text(self) -> str:
        """The rows exactly as the program writes them into a result file.

        Returns
        -------
        str
            One row of ``layout.ROW_LENGTH`` characters and CR LF per window.

        Examples
        --------
        >>> import numpy as np, quorvelantix as qx
        >>> x = np.cumsum(np.random.default_rng(1).standard_normal(128))
        >>> qx.estimate(x, window=128).rows_text()
        '    127.000        1.43930       0.219650             7\\r\\n'
        """
        return format_rows(self.time, self.spectral, self.hurst, self.moments)

    def __repr__(self) -> str:
        return f"<quorvelantix.Estimate: {len(self)} windows, {self.levels_used} levels>"


def _same(a, b) -> bool:
    """Whether two values of an Estimate are the same: arrays of one dtype and shape with the same
    bytes, timestamps (a pandas Index or None) equal, anything else by ==."""
    if isinstance(a, np.ndarray) or isinstance(b, np.ndarray):
        return (isinstance(a, np.ndarray) and isinstance(b, np.ndarray) and a.dtype == b.dtype
                and a.shape == b.shape and a.tobytes() == b.tobytes())
    if hasattr(a, "equals"):
        return type(a) is type(b) and a.equals(b) and a.name == b.name
    return a == b


Estimate.__doc__ = _with_entries(Estimate.__doc__, "attributes", COLUMNS + ATTRIBUTES + HOST_COLUMNS,
                                 _attribute_kind)
