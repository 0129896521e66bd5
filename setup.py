"""The compiled core of the Python package, made by the project's own CMake build.

pip (`pip install .`, see pyproject.toml) runs this through setuptools: build_ext configures the
project into setuptools' temporary folder (build/pip/temp.*/cmake, kept between installs, so a
second install builds only what changed), builds the module's target alone, and puts its
_core extension where setuptools packs it beside the package's Python files, stubs and py.typed.
The version is the project's one, CMake's project(... VERSION), read from CMakeLists.txt.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent
NEEDS = ("building the quorvelantix module needs CMake (3.25 or later), a C++20 compiler, pybind11 "
         "and Python's headers; on Debian: apt-get install cmake g++ pybind11-dev python3-dev")


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"project\(quorvelantix VERSION ([0-9.]+)", text)
    if not found:
        sys.exit(f"{ROOT / 'CMakeLists.txt'}: no project(quorvelantix VERSION X.Y.Z) line")
    return found.group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        if shutil.which("cmake") is None:
            sys.exit(f"cmake not found: {NEEDS}")
        build = Path(self.build_temp).resolve() / "cmake"
        options = ["-DCMAKE_BUILD_TYPE=Release", "-DQX_TESTS=OFF", "-DQX_PYTHON=ON",
                   f"-DPython_EXECUTABLE={sys.executable}"]
        try:  # pybind11's CMake files from its Python package, where there is one (build isolation)
            import pybind11
            options.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        for command in (["cmake", "-S", str(ROOT), "-B", str(build), *options],
                        ["cmake", "--build", str(build), "--target", "qx_python", "-j", jobs]):
            if subprocess.run(command).returncode != 0:
                sys.exit(f"{' '.join(command[:2])} failed (its output is above): {NEEDS}")
        built = sorted((build / "python" / "quorvelantix").glob("_core*" + os.path.splitext(
            self.get_ext_filename("_core"))[1]))
        if not built:
            sys.exit(f"{build / 'python' / 'quorvelantix'}: the CMake build made no _core module "
                     "(pybind11 or Python's headers not found): " + NEEDS)
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


setup(version=project_version(),
      ext_modules=[Extension("quorvelantix._core", sources=[])],
      cmdclass={"build_ext": CMakeBuild},
      options={"build": {"build_base": "build/pip"}})
