"""Ctrl-C during a long estimate: the call ends soon with KeyboardInterrupt (the calling thread
runs Python's signal handlers while the workers do the rows, and while the result's columns are
allocated before them), and the module stays usable. A child interpreter runs the calls; the
test sends it SIGINT about a second into each call on a long series, and at once into a call
whose result takes about a gigabyte (whose allocation alone takes seconds)."""

import os
import signal
import subprocess
import sys
import textwrap
import time

import pytest

CHILD = textwrap.dedent("""
    import sys, time
    import numpy as np
    import quorvelantix as qx

    x = np.cumsum(np.random.default_rng(3).standard_normal(20_000)).astype(np.float32)
    began = time.monotonic()
    small = qx.estimate(x, 256, shift=1)
    per_window = (time.monotonic() - began) / len(small)
    # a series whose call would take about 10 s on this machine now
    n = 256 + int(10.0 / per_window)
    long_x = np.cumsum(np.random.default_rng(4).standard_normal(n)).astype(np.float32)
    for threads in (1, 2):
        print("started", flush=True)
        try:
            qx.estimate(long_x, 256, shift=1, threads=threads)
            print("completed", flush=True)
        except KeyboardInterrupt:
            print("interrupted", flush=True)
        again = qx.estimate(x, 256, shift=1, threads=threads)
        same = all(getattr(again, c).tobytes() == getattr(small, c).tobytes() for c in ("time", "spectral"))
        print("next call", "same" if same else "different", flush=True)
    big = np.random.default_rng(5).standard_normal(4_000_000).astype(np.float32)  # 4 million windows
    print("started", flush=True)
    try:
        qx.estimate(big, 64, shift=1)
        print("completed", flush=True)
    except KeyboardInterrupt:
        print("interrupted", flush=True)
""")

# The interrupt is answered within a poll (0.1 s) and a window; this bound leaves room for a busy machine.
PROMPT = 1.0


@pytest.mark.skipif(sys.platform == "win32", reason="SIGINT to a child process")
def test_ctrl_c_ends_a_long_call_and_the_next_call_works():
    child = subprocess.Popen([sys.executable, "-c", CHILD], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True, env=os.environ)
    try:
        for call, delay in (("threads=1", 1.0), ("threads=2", 1.0), ("a result of a gigabyte", 0.05)):
            assert child.stdout.readline() == "started\n"
            time.sleep(delay)
            child.send_signal(signal.SIGINT)
            sent = time.monotonic()
            ended = child.stdout.readline()
            answered = time.monotonic() - sent
            assert ended == "interrupted\n", (call, ended)
            assert answered < PROMPT, f"{call}: the call ended {answered:.2f} s after the interrupt"
            if call.startswith("threads"):
                assert child.stdout.readline() == "next call same\n"
        assert child.wait(timeout=60) == 0, child.stderr.read()
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
