"""Run by scripts/test-packages with the interpreter of an environment the package was installed
into, from a folder outside the checkout:

    installed_module_check.py VERSION SERIES_FILE RESULT_FILE WINDOW SHIFT T0 DT ORDER

The package imported is the installed one, not the source tree's or a build's; it carries its
compiled core, type stubs, py.typed, the project's version and its dependencies; and the rows it
estimates for the series are the program's result file byte for byte. Prints one line per check
and ends with 'N passed, M failed'.
"""

import importlib.metadata
import os
import re
import sys

version, series_file, result_file = sys.argv[1:4]
window, shift, order = int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[8])
t0, dt = float(sys.argv[6]), float(sys.argv[7])
checks = []


def check(what, ok, found=""):
    checks.append(ok)
    print(f"  {'ok' if ok else 'FAILED'}: {what}{'' if ok else f' (found {found})'}")


import quorvelantix as qx  # noqa: E402

folder = os.path.dirname(os.path.realpath(qx.__file__))
check("imported from the environment's site-packages",
      folder.startswith(os.path.realpath(sys.prefix) + os.sep) and "site-packages" in folder, folder)
check("the compiled core inside the package", os.path.dirname(os.path.realpath(qx._core.__file__)) == folder,
      qx._core.__file__)
files = set(os.listdir(folder))
check("py.typed and the stubs", {"py.typed", "__init__.pyi", "_core.pyi", "layout.pyi"} <= files, sorted(files))
check("the module's version is the project's", qx.__version__ == version, qx.__version__)
metadata = importlib.metadata.metadata("quorvelantix")
check("the installed version is the project's", metadata["Version"] == version, metadata["Version"])
requires = {re.match(r"[\w.-]+", r).group(0): (r.split(";")[1].strip().replace("'", '"') if ";" in r else "")
            for r in importlib.metadata.requires("quorvelantix")}
wanted = {"numpy": "", "pandas": "", "matplotlib": 'extra == "plot"', "tqdm": 'extra == "progress"'}
check("numpy and pandas declared, matplotlib and tqdm as the extras plot and progress",
      all(requires.get(name) == marker for name, marker in wanted.items()), requires)

samples = qx.read_series(series_file).samples
rows = qx.estimate(samples, window=window, shift=shift, t0=t0, dt=dt, order=order).rows_text()
with open(result_file, newline="") as f:
    expected = f.read()
check(f"rows of {os.path.basename(series_file)} equal the program's result file", rows == expected,
      f"{len(rows)} characters against {len(expected)}")

print(f"module: {sum(checks)} passed, {len(checks) - sum(checks)} failed")
sys.exit(0 if all(checks) else 1)
