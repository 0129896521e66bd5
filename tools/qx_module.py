"""Finds and imports the quorvelantix Python module for the tools beside this file.

Where it looks, in order: the folder named by QX_PYTHON_DIR (the one holding the package, such
as <build>/python); the interpreter's own path (PYTHONPATH, an installed package); the build
folder of this repository, <repo>/build/python. The module is compiled for Debian's
/usr/bin/python3: under another interpreter that cannot import it, the calling tool runs itself
again with /usr/bin/python3. Not found: load() raises ModuleMissing, whose text says how to
build it.
"""

import importlib
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD_PYTHON = os.path.join(ROOT, "build", "python")
ENVIRONMENT = "QX_PYTHON_DIR"
DEBIAN_PYTHON = "/usr/bin/python3"
NO_REEXEC = "QX_TOOLS_NO_REEXEC"


class ModuleMissing(Exception):
    """The module cannot be imported; the text says where it was looked for and how to build it."""


def _try_import():
    try:
        return importlib.import_module("quorvelantix"), None
    except ImportError as e:
        return None, e


def load():
    """The quorvelantix package, imported from the first place that has it."""
    places = [p for p in (os.environ.get(ENVIRONMENT), None, BUILD_PYTHON) if p != ""]
    tried = []
    error = None
    for place in places:
        if place is not None:
            if not os.path.isdir(os.path.join(place, "quorvelantix")):
                tried.append(place)
                continue
            sys.path.insert(0, place)
        module, error = _try_import()
        if module is not None and hasattr(module, "read_answers"):
            return module
        if place is not None:
            tried.append(place)
            sys.path.remove(place)
        sys.modules.pop("quorvelantix", None)
    if (not os.environ.get(NO_REEXEC) and os.path.exists(DEBIAN_PYTHON)
            and os.path.realpath(sys.executable) != os.path.realpath(DEBIAN_PYTHON)):
        sys.stdout.flush()
        os.execve(DEBIAN_PYTHON, [DEBIAN_PYTHON, os.path.abspath(sys.argv[0])] + sys.argv[1:],
                  dict(os.environ, **{NO_REEXEC: "1"}))
    found = f" ({error})" if error else ""
    raise ModuleMissing(
        f"the quorvelantix Python module was not found{found}; looked in {', '.join(tried) or 'the Python path'}. "
        f"Build it with scripts/build (it needs Debian's pybind11-dev and python3-dev: "
        f"scripts/install-packages build python), or set {ENVIRONMENT} to the python folder of a build "
        f"(such as build/python)")
