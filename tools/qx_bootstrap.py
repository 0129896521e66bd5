"""The one start of the tools beside this file: Debian's Python, the quorvelantix module, and the
result file's layout.

load() gives the quorvelantix package with its compiled core, which holds the program's rules
(bounds of the answers, window count, time mark, list width, result path). Where it looks, in
order: the folder named by QX_PYTHON_DIR (the one holding the package, such as <build>/python);
the interpreter's own path (PYTHONPATH, an installed package); the build folder of this
repository, <repo>/build/python. Not found: it raises ModuleMissing, whose text says how to
build it.

Installed by `cmake --install` (or the Debian package), the tools lie in
<prefix>/libexec/quorvelantix beside qx_installed.py, which the install writes: PROGRAM and
GENERATOR are then the installed program and fBm generator, found relative to this file, the
package is the one the interpreter finds, and there is no source tree or build folder to look in.
In the source tree they are build/driver/quorvelantix and build/tools/fbm/qx_fbm.

load_layout() gives the result file's layout (python/quorvelantix/layout.py: result folder and
file names, the fields of a row, reading rows) and load_table_times() the table's times of a
prepared folder (python/quorvelantix/tabletimes.py) from this source tree without the compiled
core, for the tools and commands that need only Python's standard library.

The module is compiled for Debian's /usr/bin/python3, and matplotlib comes from Debian's
python3-matplotlib: under another interpreter that lacks what a tool needs, rerun_with_debian_python()
runs the calling tool again with /usr/bin/python3, once (QX_TOOLS_NO_REEXEC, set for that run,
stops a second re-run), and returns when it cannot.
"""

import importlib
import importlib.machinery
import os
import sys
import types

HERE = os.path.dirname(os.path.realpath(__file__))
ROOT = os.path.dirname(HERE)
try:
    import qx_installed  # written by cmake --install beside this file
except ImportError:
    qx_installed = None
if qx_installed:
    BUILD_PYTHON = None
    PACKAGE_SOURCE = None  # the installed package's folder, found when first needed
    PROGRAM = os.path.normpath(os.path.join(HERE, qx_installed.PROGRAM))
    GENERATOR = os.path.normpath(os.path.join(HERE, qx_installed.GENERATOR))
else:
    BUILD_PYTHON = os.path.join(ROOT, "build", "python")
    PACKAGE_SOURCE = os.path.join(ROOT, "python", "quorvelantix")
    PROGRAM = os.path.join(ROOT, "build", "driver", "quorvelantix")
    GENERATOR = os.path.join(ROOT, "build", "tools", "fbm", "qx_fbm")
ENVIRONMENT = "QX_PYTHON_DIR"
DEBIAN_PYTHON = "/usr/bin/python3"
NO_REEXEC = "QX_TOOLS_NO_REEXEC"


class ModuleMissing(Exception):
    """The module cannot be imported; the text says where it was looked for and how to build it."""


def rerun_with_debian_python():
    """Replaces this process by the calling tool run with Debian's /usr/bin/python3, the same
    arguments and environment; returns when this is that interpreter, it is missing, or this is
    already the re-run."""
    if (not os.environ.get(NO_REEXEC) and os.path.exists(DEBIAN_PYTHON)
            and os.path.realpath(sys.executable) != os.path.realpath(DEBIAN_PYTHON)):
        sys.stdout.flush()
        os.execve(DEBIAN_PYTHON, [DEBIAN_PYTHON, os.path.abspath(sys.argv[0])] + sys.argv[1:],
                  dict(os.environ, **{NO_REEXEC: "1"}))


def _try_import():
    try:
        module = importlib.import_module("quorvelantix")
    except ImportError as e:
        return None, e
    if not hasattr(getattr(module, "_core", None), "window_count"):  # another package, or an older build
        where = os.path.dirname(getattr(module, "__file__", None) or "") or "a package on the Python path"
        return None, f"{where} holds no rules of the program: rebuild it"
    return module, None


def load():
    """The quorvelantix package, imported from the first place that has it."""
    places = [p for p in (os.environ.get(ENVIRONMENT), None) if p != ""] + ([BUILD_PYTHON] if BUILD_PYTHON else [])
    tried = []
    error = None
    for place in places:
        if place is not None:
            if not os.path.isdir(os.path.join(place, "quorvelantix")):
                tried.append(place)
                continue
            sys.path.insert(0, place)
        module, error = _try_import()
        if module is not None:
            return module
        if place is not None:
            tried.append(place)
            sys.path.remove(place)
        for name in [n for n in sys.modules if n == "quorvelantix" or n.startswith("quorvelantix.")]:
            del sys.modules[name]
    rerun_with_debian_python()
    found = f" ({error})" if error else ""
    raise ModuleMissing(
        f"the quorvelantix Python module was not found{found}; looked in {', '.join(tried) or 'the Python path'}. "
        f"Build it with scripts/build (it needs Debian's pybind11-dev and python3-dev: "
        f"scripts/install-packages build python), or set {ENVIRONMENT} to the python folder of a build "
        f"(such as build/python)")


def load_source(name):
    """python/quorvelantix/NAME.py of this source tree, imported on its own as qx_NAME (the files
    of the package that need the standard library only)."""
    module = sys.modules.get(f"qx_{name}")
    return module or load_file(f"qx_{name}", os.path.join(PACKAGE_SOURCE or installed_package(), f"{name}.py"))


def installed_package():
    """The folder of the quorvelantix package the interpreter would import (QX_PYTHON_DIR first),
    found without importing it. Not found: the tool runs again under Debian's python3 where that
    is another interpreter, and otherwise ends with a message and exit status 2."""
    places = [p for p in (os.environ.get(ENVIRONMENT),) if p] + sys.path
    found = importlib.machinery.PathFinder.find_spec("quorvelantix", places)
    if found is None or not found.submodule_search_locations:
        rerun_with_debian_python()
        print(f"{os.path.basename(sys.argv[0])}: the quorvelantix Python package was not found by {sys.executable}; "
              f"install it (pip install, or the quorvelantix Debian package), or set {ENVIRONMENT} to the folder "
              "holding it", file=sys.stderr)
        raise SystemExit(2)
    return list(found.submodule_search_locations)[0]


def load_file(name, path):
    """The Python source at path (a tool's, without .py, too) run as a new module called name,
    entered in sys.modules before it runs (as an import does, for its dataclasses)."""
    module = types.ModuleType(name)
    module.__file__ = path
    sys.modules[name] = module
    with open(path, encoding="utf-8") as f:
        exec(compile(f.read(), path, "exec"), module.__dict__)
    return module


def load_layout():
    """python/quorvelantix/layout.py of this source tree, imported on its own (standard library only)."""
    return load_source("layout")


def load_table_times():
    """python/quorvelantix/tabletimes.py of this source tree: the table's times of a prepared folder."""
    return load_source("tabletimes")
