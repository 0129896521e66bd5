"""The progress bar of a long call: shown where a person is watching (standard error a terminal)
and not in a pipe unless asked for, opened only for a call that looks like taking more than
about 2 s, cleared at the end, never part of the result; the core's hook counts every window of
the call, of one series or of a frame."""

import os
import pty
import re
import select
import subprocess
import sys
import textwrap

import numpy as np
import pandas as pd
import pytest

import quorvelantix as qx
from conftest import random_walk

pytest.importorskip("tqdm", reason="Debian's python3-tqdm (scripts/install-packages python)")

# A child interpreter runs a call of about 3 s (timed on this machine first) with the default
# progress, or the one given, and prints whether its rows equal those of a call without a bar.
CHILD = textwrap.dedent("""
    import sys, time
    import numpy as np
    import quorvelantix as qx

    x = np.cumsum(np.random.default_rng(3).standard_normal(20_000)).astype(np.float32)
    began = time.monotonic()
    small = qx.estimate(x, 256, threads=1, progress=False)
    per_window = (time.monotonic() - began) / len(small)
    long_x = np.cumsum(np.random.default_rng(4).standard_normal(256 + int(3.0 / per_window))).astype(np.float32)
    progress = {"default": None, "on": True}[sys.argv[1]]
    r = qx.estimate(long_x, 256, threads=1, progress=progress)
    quiet = qx.estimate(long_x, 256, threads=1, progress=False)
    print("same rows" if r.rows_text() == quiet.rows_text() else "different rows", flush=True)
""")


def run_child(progress, stderr_on_terminal):
    """(stdout, stderr) of the child; its standard error a pseudo-terminal or a pipe."""
    if not stderr_on_terminal:
        done = subprocess.run([sys.executable, "-c", CHILD, progress], capture_output=True, text=True,
                              env=os.environ, timeout=120)
        return done.stdout, done.stderr
    main, secondary = pty.openpty()
    child = subprocess.Popen([sys.executable, "-c", CHILD, progress], stdout=subprocess.PIPE, stderr=secondary,
                             text=True, env=os.environ)
    os.close(secondary)
    seen = b""
    while True:  # the terminal's output until the child closes it
        ready, _, _ = select.select([main], [], [], 120)
        assert ready, "the child wrote nothing for 120 s"
        try:
            chunk = os.read(main, 4096)
        except OSError:  # EIO: every writer has closed the terminal
            break
        if not chunk:
            break
        seen += chunk
    os.close(main)
    out = child.stdout.read()
    assert child.wait(timeout=60) == 0, seen.decode(errors="replace")
    return out, seen.decode(errors="replace")


@pytest.mark.skipif(sys.platform == "win32", reason="a pseudo-terminal")
@pytest.mark.parametrize("progress, terminal, bar", [
    ("default", True, True),    # a person watching: the bar
    ("default", False, False),  # a pipe: nothing
    ("on", False, True),        # asked for: in a pipe too
])
def test_the_bar_shows_where_a_person_is_watching_and_leaves_the_rows_alone(progress, terminal, bar):
    out, err = run_child(progress, terminal)
    assert out == "same rows\n"
    if bar:
        assert "estimate:" in err and "window/s" in err, err
        assert not re.split(r"[\r\n]", err)[-1].strip(), err  # cleared at the end
    else:
        assert err == ""


class FakeBar:
    """tqdm's part that _Progress uses, recording what it was given."""
    opened = []

    def __init__(self, total, initial, **kwargs):
        self.n, self.total, self.closed = initial, total, False
        FakeBar.opened.append(self)

    def update(self, k):
        self.n += k

    def close(self):
        self.closed = True


@pytest.mark.parametrize("elapsed, done, total, opens", [
    (0.2, 0, 1000, False),     # too soon to tell
    (0.6, 0, 1000, True),      # nothing done after half a second: long
    (0.6, 100, 1000, True),    # 6 s expected
    (0.6, 500, 1000, False),   # 1.2 s expected
    (1.9, 1000, 1000, False),  # done: no bar for a call that has ended
])
def test_the_bar_opens_for_a_call_that_looks_long(monkeypatch, elapsed, done, total, opens):
    clock = [100.0]
    monkeypatch.setattr(qx._progress.time, "monotonic", lambda: clock[0])
    FakeBar.opened = []
    with qx._progress._Progress(FakeBar) as hook:
        clock[0] += elapsed
        hook(done, total)
        if opens:
            hook(total, total)
    assert len(FakeBar.opened) == int(opens)
    if opens:
        bar = FakeBar.opened[0]
        assert (bar.n, bar.total, bar.closed) == (total, total, True)


GAPPY = random_walk(5, 3000).astype(np.float32)
GAPPY[[10, 11, 1500]] = np.nan
GAPPY[-40:] = np.nan


@pytest.mark.parametrize("gaps", ["split", "interpolate", "drop"])
def test_the_hook_counts_every_window_of_the_call(gaps):
    seen = []
    options = {"window": 128, "shift": 4, "gaps": gaps, "threads": 2}
    values = qx._core.estimate(GAPPY, options, lambda done, total: seen.append((done, total)))
    rows = len(values["time"])
    assert seen[-1] == (rows, rows)
    assert all(total == rows for _, total in seen) and [d for d, _ in seen] == sorted(d for d, _ in seen)
    # many series: the windows of all of them
    seen.clear()
    many = qx._core.estimate_many([GAPPY, GAPPY[:1000]], ["a", "b"], options, lambda d, t: seen.append((d, t)))
    assert seen[-1] == (sum(len(v["time"]) for v in many),) * 2


def test_a_frame_shows_one_bar_and_a_bad_value_is_refused(monkeypatch):
    FakeBar.opened = []
    monkeypatch.setattr(qx._progress, "_watching", lambda: True)
    monkeypatch.setattr(qx._progress._Progress, "FIRST_LOOK", 0.0)
    monkeypatch.setattr(qx._progress._Progress, "SHOW_AFTER", 0.0)
    monkeypatch.setitem(sys.modules, "tqdm.auto", type(sys)("tqdm.auto"))
    sys.modules["tqdm.auto"].tqdm = FakeBar
    frame = pd.DataFrame({"a": random_walk(1, 20_000), "b": random_walk(2, 20_000)})
    long = qx.estimate(frame, 256, 2)
    assert len(FakeBar.opened) == 1 and FakeBar.opened[0].n == len(long) and FakeBar.opened[0].closed
    with pytest.raises(qx.ArgumentTypeError, match=r"^progress = 'yes': progress is True, False or None"):
        qx.estimate(frame["a"], 256, progress="yes")
