"""The estimate's schema (qx.COLUMNS, ATTRIBUTES, ARGUMENTS, declared in api/schema.cpp) is what
the module gives and what every page says: the Estimate and its frame, the stubs, the signature,
the docs table of columns; the project has one version; old names still work, with a warning."""

import ast
import inspect
import os
import re

import numpy as np
import pandas as pd
import pytest

import quorvelantix as qx
from conftest import SOURCE, random_walk

SCHEMA_NAMES = [c.name for c in qx.COLUMNS] + [a.name for a in qx.ATTRIBUTES] + [c.name for c in qx.HOST_COLUMNS]


def test_estimate_carries_the_schema():
    r = qx.estimate(random_walk(3, 700), 128, 32, gaps="split")
    frame = r.to_frame()
    names = [c.name for c in qx.COLUMNS]
    assert list(frame.columns) == names + [f"log2_energy_{j}" for j in range(1, r.levels_used + 1)]
    for c in qx.COLUMNS:
        assert getattr(r, c.name).dtype == np.dtype(c.dtype) == frame[c.name].dtype, c.name
        assert len(getattr(r, c.name)) == len(r)
    assert r.level_log2_energy.dtype == np.dtype(qx.ATTRIBUTES[0].dtype)
    assert r.level_log2_energy.shape == (len(r), r.levels_used)
    assert set(SCHEMA_NAMES) <= set(dir(r))
    assert not [n for n in dir(r) if n.startswith("_") and not n.startswith("__")], "private names in dir()"
    # every entry is documented in the class's numpydoc Attributes section
    for name in SCHEMA_NAMES:
        assert re.search(rf"^    {name} : ", qx.Estimate.__doc__, re.M), name


def test_estimate_is_frozen():
    r = qx.estimate(random_walk(3, 300), 128, 64)
    for name in ("spectral", "levels_used", "anything"):
        with pytest.raises(AttributeError):
            setattr(r, name, None)
    with pytest.raises(AttributeError):
        del r.time
    assert r.spectral is not None
    import pickle
    assert pickle.loads(pickle.dumps(r)).to_frame().equals(r.to_frame())


def test_estimates_are_equal_by_value_to_the_bit():
    import pickle
    x = random_walk(3, 700)
    x[300] = np.nan
    r = qx.estimate(x, 128, 32, gaps="split", levels=(2, 3))
    assert r == pickle.loads(pickle.dumps(r)) == qx.estimate(x, 128, 32, gaps="split", levels=(2, 3))
    assert r != qx.estimate(x, 128, 32, gaps="split")  # other levels for the weighted fit
    assert r != qx.estimate(x, 128, 16, gaps="split") and r != "rows"
    dated = pd.Series(x, index=pd.date_range("2020-01-01", periods=len(x), freq="D"))
    assert qx.estimate(dated, 128, 32, gaps="split") != qx.estimate(x, 128, 32, gaps="split")  # timestamps
    with pytest.raises(TypeError):
        hash(r)


def _stub_classes():
    with open(os.path.join(SOURCE, "python", "quorvelantix", "__init__.pyi")) as f:
        tree = ast.parse(f.read())
    return tree, {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}


def test_stubs_agree_with_the_module():
    tree, classes = _stub_classes()
    annotations = {node.target.id: ast.unparse(node.annotation) for node in classes["Estimate"].body
                   if isinstance(node, ast.AnnAssign)}
    assert sorted(annotations) == sorted(SCHEMA_NAMES)
    for c in qx.COLUMNS:  # numpy's own name of the type (bool_ for bool)
        assert annotations[c.name] == f"npt.NDArray[np.{np.dtype(c.dtype).type.__name__}]", c.name
    for c in qx.HOST_COLUMNS:  # made of the series' own times: pandas', not the estimator's types
        assert annotations[c.name] == "Optional[pd.Index]", c.name
    # every public name has a stub, every dataclass its fields
    assert set(qx.__all__) <= {n.name for n in tree.body if isinstance(n, (ast.ClassDef, ast.FunctionDef))} | {
        t.id for n in tree.body if isinstance(n, (ast.AnnAssign, ast.Assign))
        for t in ([n.target] if isinstance(n, ast.AnnAssign) else n.targets) if isinstance(t, ast.Name)}
    for cls in (qx.SeriesFile, qx.AnswersFile):
        fields = [n.target.id for n in classes[cls.__name__].body if isinstance(n, ast.AnnAssign)]
        assert fields == list(cls.__dataclass_fields__), cls.__name__
    # the signature of estimate, in the module and in the stub, is the schema's arguments
    stub = next(n for n in tree.body if isinstance(n, ast.FunctionDef) and n.name == "estimate")
    stub_defaults = dict(zip([a.arg for a in stub.args.args][-len(stub.args.defaults):],
                             [ast.literal_eval(d) for d in stub.args.defaults]))
    parameters = inspect.signature(qx.estimate).parameters
    assert list(parameters) == [a.arg for a in stub.args.args] == [a.name for a in qx.ARGUMENTS + qx.HOST_ARGUMENTS]
    for a in qx.HOST_ARGUMENTS:  # the host's own: None, where a person is watching
        assert parameters[a.name].default is None and stub_defaults[a.name] is None, a.name
        assert re.search(rf"^    {a.name} : bool or None, default None \({a.default}\)", qx.estimate.__doc__, re.M)
    for a in qx.ARGUMENTS:
        default = parameters[a.name].default
        if not a.default:
            assert default is inspect.Parameter.empty and a.name not in stub_defaults, a.name
        else:
            expected = a.default if a.kind in ("text", "levels") else float(a.default)
            assert default == expected == stub_defaults[a.name], a.name
        kind = qx._schema._NUMPY_TYPES[a.kind]  # the schema's kind in numpy's docstring words
        assert re.search(rf"^    {a.name} : {re.escape(kind)}", qx.estimate.__doc__, re.M), a.name


COLUMNS_TABLE = "<!-- generated from the schema: columns begin -->"


def _docs_table():
    """The first cells of the Markdown table of columns in docs/python.md (below the line that
    begins its generated region), and the page."""
    page = os.path.join(SOURCE, "docs", "python.md")
    with open(page, encoding="utf-8") as f:
        lines = f.read().splitlines()
    if COLUMNS_TABLE in lines:
        table = []
        for line in lines[lines.index(COLUMNS_TABLE) + 1:]:
            if not line.startswith("|"):
                if table:
                    break
                continue
            table.append(line)
        return page, [row.split("|")[1] for row in table[2:]]
    pytest.fail(f"docs/python.md holds no line {COLUMNS_TABLE} above the table of estimate columns")


def test_docs_table_lists_the_schema():
    page, cells = _docs_table()
    named = [name for cell in cells for name in re.findall(r"`([a-z0-9_]+)`", cell)]
    assert sorted(named) == sorted(SCHEMA_NAMES), page


@pytest.mark.parametrize("length,window,shift,t0,dt", [
    (700, 64, 1, 0.0, 1.0), (700, 100, 7, -3.5, 0.25), (700, 700, 1, 2451545.0, 0.1), (699, 700, 1, 0.0, 1.0)])
def test_rules_for_the_tools_are_the_estimators(length, window, shift, t0, dt):
    """window_count, time_mark and the bounds, which the tools take from the module, are those
    estimate applies."""
    r = qx.estimate(random_walk(8, length), window, shift, t0=t0, dt=dt)
    assert len(r) == qx.window_count(length, window, shift)
    marks = [qx.time_mark(first + window, t0, dt) for first in r.first_sample.tolist()]
    assert np.array_equal(np.array(marks, np.float32), r.time)
    for name, low, high in (("window", qx.WINDOW_MIN, qx.WINDOW_MAX), ("order", qx.ORDER_MIN, qx.ORDER_MAX)):
        arguments = {"window": 64, "order": 1}
        for outside in (low - 1, high + 1):
            with pytest.raises(ValueError, match=f"^{name} = {outside}: "):
                qx.estimate(random_walk(8, 100), **{**arguments, name: outside})


def test_public_docstrings_have_numpydoc_sections():
    """Parameters for what takes arguments, Returns for what gives a value, Examples everywhere
    (run by the doctests); a class documents its Attributes."""
    for name in qx.__all__:
        thing = getattr(qx, name)
        if inspect.isfunction(thing):
            doc = inspect.getdoc(thing)
            signature = inspect.signature(thing)
            if signature.parameters:
                assert "\nParameters\n----------\n" in doc, name
            if signature.return_annotation not in (None, "None"):
                assert "\nReturns\n-------\n" in doc, name
            assert "\nExamples\n--------\n" in doc, name
        elif inspect.isclass(thing) and not issubclass(thing, Exception):
            assert "\nAttributes\n----------\n" in inspect.getdoc(thing), name


def test_one_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        cmake = re.search(r"project\(quorvelantix\s+VERSION\s+([0-9.]+)", f.read()).group(1)
    with open(os.path.join(SOURCE, "r", "DESCRIPTION")) as f:
        r_package = re.search(r"^Version:\s*(\S+)$", f.read(), re.M).group(1)
    assert qx.__version__ == cmake == r_package


def test_old_names_still_work_with_a_warning(tmp_path):
    x = random_walk(4, 300)
    with pytest.warns(DeprecationWarning, match="gaps = 'error' is deprecated: it is now called gaps = 'refuse'"):
        old = qx.estimate(x, 64, 16, gaps="error")
    assert old.to_frame().equals(qx.estimate(x, 64, 16).to_frame())
    (tmp_path / "answers").write_bytes(b"128\n8\n-6000, 0.5\n2\n")
    a = qx.read_answers(tmp_path / "answers")
    assert (a.t0, a.dt) == (-6000.0, 0.5)
    with pytest.warns(DeprecationWarning, match="now called t0"):
        assert a.tini == -6000.0
    with pytest.warns(DeprecationWarning, match="now called dt"):
        assert a.tstep == 0.5
