"""Shared by the tests of the Python module: the built program, run the way a user runs it, and
series files written for it.

QX_BINARY names the built program and QX_SOURCE_DIR the repository (ctest sets both, and
PYTHONPATH to <build>/python so that `import quorvelantix` finds the built module).
"""

import os
import subprocess

import numpy as np
import pytest

SOURCE = os.environ.get("QX_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))))
PROGRAM = os.path.abspath(os.environ.get("QX_BINARY", os.path.join(SOURCE, "build", "driver", "quorvelantix")))
EXAMPLES = os.path.join(SOURCE, "examples")


def write_series(path, samples):
    """A series file holding the float32 values exactly: nine significant digits per line."""
    with open(path, "w") as f:
        f.write("".join(f"{v:.9g}\n" for v in np.asarray(samples, dtype=np.float32).tolist()))


def run_program(folder, entries, window, shift, t0, dt, order, kernel_path=None):
    """Runs the program in folder on a list of the given entries with the four answers; returns
    its console output (text, CR LF kept)."""
    with open(os.path.join(folder, "list"), "w") as f:
        f.write("".join(f"{e}\n" for e in entries))
    env = dict(os.environ)
    env.pop("QX_KERNEL_PATH", None)
    if kernel_path:
        env["QX_KERNEL_PATH"] = kernel_path
    answers = f"{window}\n{shift}\n{t0!r}, {dt!r}\n{order}\n".encode()
    done = subprocess.run([PROGRAM], cwd=folder, input=answers, capture_output=True, env=env, check=True)
    return done.stdout.decode("latin-1")


def result_bytes(folder, entry):
    from quorvelantix import layout
    with open(os.path.join(folder, layout.RESULT_FOLDER, layout.result_name(entry)), "rb") as f:
        return f.read()


def random_walk(seed, n):
    rng = np.random.default_rng(seed)
    return np.cumsum(rng.standard_normal(n)).astype(np.float32)


@pytest.fixture(scope="session")
def kernel_paths():
    import quorvelantix
    return quorvelantix.kernel_paths()


@pytest.fixture
def on_path():
    """Selects a kernel path for the test and restores the one in use afterwards."""
    import quorvelantix
    before = quorvelantix.kernel_path()
    yield quorvelantix.select_kernel_path
    quorvelantix.select_kernel_path(before)
