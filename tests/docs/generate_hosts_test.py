"""scripts/generate-hosts on a copy of the source tree: a column and an argument added to the
schema reach the stub, the R function and help page and both docs pages (and a result file named
otherwise reaches the tools' layout.py), and what the generator
refuses (a column type or argument kind it has no words for, a region not marked once) is one
error naming it.

QX_SCHEMA_PROGRAM names the built qx-schema, QX_SOURCE_DIR the repository. Standard library.
"""

import copy
import importlib.machinery
import importlib.util
import io
import json
import os
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.environ.get("QX_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))))
PROGRAM = os.environ.get("QX_SCHEMA_PROGRAM", os.path.join(SOURCE, "build", "api", "qx-schema"))

_loader = importlib.machinery.SourceFileLoader("generate_hosts", os.path.join(SOURCE, "scripts", "generate-hosts"))
generate_hosts = importlib.util.module_from_spec(importlib.util.spec_from_loader(_loader.name, _loader))
_loader.exec_module(generate_hosts)

SCHEMA = json.loads(subprocess.run([PROGRAM], check=True, capture_output=True, text=True).stdout)

# A column of a type no column had before, and an argument, as another change would add them.
NEW_COLUMN = {"name": "wls_accepted", "type": "bool", "index": False, "in_result_file": False,
              "doc": "whether the weighted fit is trusted"}
NEW_ARGUMENT = {"name": "tolerance", "kind": "number", "required": False, "default": 0.5, "default_text": "0.5",
                "choices": [], "old_names": [], "doc": "how far the levels may stray"}


def widened(schema):
    schema = copy.deepcopy(schema)
    schema["columns"].append(dict(NEW_COLUMN))
    schema["arguments"].append(dict(NEW_ARGUMENT))
    schema["result_file"]["suffix"] = ".txt"  # and a result file named otherwise
    return schema


class GeneratedTree(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="qx-generate-")
        self.addCleanup(shutil.rmtree, self.root)
        for path in generate_hosts.REGIONS:
            os.makedirs(os.path.join(self.root, os.path.dirname(path)), exist_ok=True)
            shutil.copy(os.path.join(SOURCE, path), os.path.join(self.root, path))

    def read(self, path):
        with open(os.path.join(self.root, path), encoding="utf-8") as f:
            return f.read()

    def generate(self, schema, check=False):
        out = io.StringIO()
        return generate_hosts.generate(self.root, schema, check, out), out.getvalue()

    def test_a_new_column_and_argument_reach_every_host_and_page(self):
        self.assertEqual(self.generate(SCHEMA, check=True)[0], 0, "the checked-in files are what the schema makes")
        before = {path: self.read(path) for path in generate_hosts.REGIONS}
        changed, _ = self.generate(widened(SCHEMA))
        self.assertEqual(changed, len(generate_hosts.REGIONS))
        expected = {
            "python/quorvelantix/__init__.pyi": ["    wls_accepted: npt.NDArray[np.bool_]\n", "tolerance: float = 0.5"],
            "python/quorvelantix/_estimation.py": ["tolerance: float = 0.5"],
            "r/R/estimate.R": ["tolerance = 0.5"],
            "r/man/qx_estimate.Rd": ["\\item{wls_accepted}{(logical) whether the weighted fit is trusted.}",
                                     "\\item{tolerance}{how far the levels may stray.}", "tolerance = 0.5"],
            "docs/python.md": ["| `wls_accepted` | bool |  | whether the weighted fit is trusted |",
                               "| `tolerance` | float | `0.5` | how far the levels may stray |", "tolerance=0.5"],
            "docs/r.md": ["| `wls_accepted` | logical |  | whether the weighted fit is trusted |",
                          "| `tolerance` | one number | `0.5` | how far the levels may stray |", "tolerance = 0.5"],
            "python/quorvelantix/layout.py": ['RESULT_SUFFIX = ".txt"'],
        }
        for path, texts in expected.items():
            for text in texts:
                self.assertNotIn(text, before[path], path)
                self.assertIn(text, self.read(path), path)
        # both overloads of the stub take it, after the schema's arguments and before the host's
        stub = self.read("python/quorvelantix/__init__.pyi")
        self.assertEqual(stub.count("tolerance: float = 0.5"), 2)
        self.assertLess(stub.index("boundary:"), stub.index("tolerance:"), stub.index("progress:"))
        # the new files are stable, and the old schema sees every one of them differ
        self.assertEqual(self.generate(widened(SCHEMA), check=True)[0], 0)
        after = {path: self.read(path) for path in generate_hosts.REGIONS}
        count, report = self.generate(SCHEMA, check=True)
        self.assertEqual(count, len(generate_hosts.REGIONS))
        self.assertIn("r/man/qx_estimate.Rd: not what the schema makes", report)
        self.assertIn("-  \\item{tolerance}", report)
        self.assertEqual(after, {path: self.read(path) for path in generate_hosts.REGIONS}, "check wrote nothing")

    def test_what_it_cannot_make_is_named(self):
        unknown_type = widened(SCHEMA)
        unknown_type["columns"][-1]["type"] = "complex64"
        unknown_kind = widened(SCHEMA)
        unknown_kind["arguments"][-1]["kind"] = "date"
        cases = [(unknown_type, None, "column type 'complex64': scripts/generate-hosts has no words for it"),
                 (unknown_kind, None, "argument kind 'date': scripts/generate-hosts has no words for it"),
                 (SCHEMA, "% generated from the schema: value end\n",
                  "r/man/qx_estimate.Rd: the region 'value' is not marked once"),
                 (SCHEMA, "<!-- generated from the schema: columns begin -->\n",
                  "docs/r.md: the region 'columns' is not marked once")]
        for schema, marker, message in cases:
            with self.subTest(message=message):
                if marker:  # the marker taken out of the page that holds it
                    path = message.partition(":")[0]
                    original = self.read(path)
                    with open(os.path.join(self.root, path), "w", encoding="utf-8") as f:
                        f.write(original.replace(marker, "", 1))
                with self.assertRaises(generate_hosts.GenerateError) as caught:
                    self.generate(schema, check=True)
                self.assertIn(message, str(caught.exception))
                if marker:
                    with open(os.path.join(self.root, path), "w", encoding="utf-8") as f:
                        f.write(original)


if __name__ == "__main__":
    unittest.main()
