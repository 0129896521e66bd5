"""The Python session of the docs (the ```python block below the line starting with
<!-- python-session in README.md or docs/*.md) runs as a doctest, in a folder laid out as
scripts/run-example leaves the repository: examples/ and example-run/treering/ with the
program's result file."""

import doctest
import glob
import os
import shutil

import pytest

from conftest import EXAMPLES, SOURCE, run_program

MARK = "<!-- python-session"


def session():
    """The text of the ```python block below the mark, and the page that holds it."""
    for page in [os.path.join(SOURCE, "README.md")] + sorted(glob.glob(os.path.join(SOURCE, "docs", "*.md"))):
        with open(page, encoding="utf-8") as f:
            text = f.read()
        at = text.find(MARK)
        if at >= 0:
            start = text.index("```python\n", at) + len("```python\n")
            return page, text[start:text.index("```", start)]
    pytest.fail(f"no page holds the line {MARK} ... --> above the Python session")


def test_docs_python_session(tmp_path, monkeypatch):
    page, text = session()
    os.symlink(EXAMPLES, tmp_path / "examples")
    run_dir = tmp_path / "example-run" / "treering"
    shutil.copytree(os.path.join(EXAMPLES, "treering"), run_dir)
    with open(run_dir / "answers.txt") as f:
        window, shift, times, order = f.read().split("\n")[:4]
    t0, dt = (float(v) for v in times.split(","))
    with open(run_dir / "list") as f:
        entries = f.read().split()
    run_program(run_dir, entries, int(window), int(shift), t0, dt, int(order))
    monkeypatch.chdir(tmp_path)
    test = doctest.DocTestParser().get_doctest(text, {}, os.path.basename(page), page, 0)
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
    failures = []
    runner.run(test, out=failures.append)
    assert runner.failures == 0, "".join(failures)
