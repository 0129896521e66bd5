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

    __slots__ = ("_values", "_fit_levels")
    __hash__ = None  # equal by value, and its arrays may change

    def __init__(self, values: dict, fit_levels=None):
        object.__setattr__(self, "_values", dict(values))
        object.__setattr__(self, "_fit_levels", fit_levels)  # the levels asked for the weighted fit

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
        return (Estimate, (self._values, self._fit_levels))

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
        """The exponent against time with the 95% interval of the weighted estimate as a band.

        Parameters
        ----------
        ax : matplotlib.axes.Axes, optional
            Where to draw; a new figure's axes when None.
        exponent : str, default "hurst"
            "hurst": the Hurst exponent, ``hurst`` and the band ``hurst_ci_low`` .. ``hurst_ci_high``;
            "spectral": ``spectral`` and ``spectral_ci_low`` .. ``spectral_ci_high``.

        Returns
        -------
        matplotlib.axes.Axes
            The axes drawn on: the program's exponent as a line, the weighted estimate as a dashed
            line inside its band, against ``time_exact``.

        Examples
        --------
        >>> import matplotlib; matplotlib.use("Agg")
        >>> import numpy as np, quorvelantix as qx
        >>> r = qx.estimate(np.random.default_rng(2).standard_normal(4096), window=1024, shift=256)
        >>> r.plot().get_ylabel()
        'Hurst exponent H'
        """
        return _plotting.plot(self, ax, exponent)

    def plot_logscale(self, k: int, ax=None):
        """The logscale diagram of window k: each level's bias-corrected log2 energy with its 95%
        bar, the program's line and the weighted line.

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
            bars of 1.96 sqrt(``level_variance``), the weighted line over the levels of the fit,
            and the program's line (slope ``spectral``) through the mean of its level energies.

        Examples
        --------
        >>> import matplotlib; matplotlib.use("Agg")
        >>> import numpy as np, quorvelantix as qx
        >>> r = qx.estimate(np.random.default_rng(2).standard_normal(4096), window=1024, shift=256)
        >>> r.plot_logscale(0).get_xlabel()
        'level j (1 = finest)'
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
