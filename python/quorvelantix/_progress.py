"""The progress bar of a long call, drawn with tqdm where a person is watching."""

import sys
import time
from contextlib import nullcontext

import numpy as np

from ._arguments import ArgumentTypeError


class _Progress:
    """The progress bar of one call (tqdm's, which draws a notebook's widget where there is one):
    opened once the call has run FIRST_LOOK seconds and looks like taking SHOW_AFTER seconds in
    all, moved as the windows are done, and cleared when the call ends. The core calls it with the
    windows done and the windows of the call."""

    FIRST_LOOK = 0.5
    SHOW_AFTER = 2.0

    def __init__(self, bar_class):
        self._bar_class = bar_class
        self._started = time.monotonic()
        self._bar = None

    def __call__(self, done: int, total: int):
        if self._bar is None:
            elapsed = time.monotonic() - self._started
            if done >= total or elapsed < self.FIRST_LOOK or (done and elapsed * total / done < self.SHOW_AFTER):
                return
            self._bar = self._bar_class(total=total, initial=done, unit="window", desc="estimate", leave=False,
                                        file=sys.stderr)
        self._bar.update(done - self._bar.n)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self._bar is not None:
            self._bar.close()


def _watching() -> bool:
    """Whether a person watches this process: a notebook's kernel, or standard error a terminal."""
    if "ipykernel" in sys.modules:
        return True
    try:
        return sys.stderr is not None and sys.stderr.isatty()
    except (AttributeError, ValueError):  # a replaced or closed stream
        return False


def _progress_for(progress):
    """The progress hook of a call: a _Progress where progress is True, or None and a person is
    watching (and tqdm is there: Debian's python3-tqdm), else no hook."""
    if progress is not None and not isinstance(progress, (bool, np.bool_)):
        raise ArgumentTypeError(f"progress = {progress!r}: progress is True, False or None (a bar where a person "
                                "is watching)")
    if not (progress if progress is not None else _watching()):
        return nullcontext(None)
    try:
        from tqdm.auto import tqdm
    except ImportError:
        if progress is None:
            return nullcontext(None)
        raise ModuleNotFoundError("progress=True draws its bar with tqdm, which is not installed (Debian's "
                                  "python3-tqdm)", name="tqdm") from None
    return _Progress(tqdm)
