"""A work array that cannot be had raises MemoryError, and the interpreter goes on: run in a
child interpreter whose address space is capped a little above what it holds, so that the
window's buffers (2 x 128 MB) do not fit."""

import subprocess
import sys

CHILD = r"""
import resource
import numpy as np
import quorvelantix as qx
x = np.zeros(2**25 + 10, np.float32)
x[::2] = 1
with open("/proc/self/status") as f:
    size = next(int(line.split()[1]) for line in f if line.startswith("VmSize"))
limit = size * 1024 + 200 * 2**20
resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
try:
    qx.estimate(x, 2**25, 2**25)
    print("no error")
except MemoryError:
    print("MemoryError")
print(len(qx.estimate(np.arange(100, dtype=np.float32), 64)))
"""


def test_memory_error_leaves_the_interpreter_running():
    done = subprocess.run([sys.executable, "-c", CHILD], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["MemoryError", "37"]
