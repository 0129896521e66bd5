"""tools/prepare: check's report on one small folder per way a run loses or changes data, its
sample counts and answers against real runs of the program, table on ordinary and faulty tables
and its exit statuses, and a round trip from a CSV of the example series to result files
identical to the example runs. tools/result-paths against the files the program writes. And
that the tools take the program's rules from the module: under a core with other rules, they
follow it.

QX_BINARY names the built program, QX_SOURCE_DIR the repository, QX_PYTHON_DIR the python folder
of the build (the quorvelantix module). Exit 77 (skipped) when the module was not built.
"""

import csv
import datetime
import filecmp
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("QX_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))))
PROGRAM = os.path.abspath(os.environ.get("QX_BINARY", os.path.join(SOURCE, "build", "driver", "quorvelantix")))
TOOLS = os.path.join(SOURCE, "tools")
TOOL = os.path.join(TOOLS, "prepare")
EXAMPLES = os.path.join(SOURCE, "examples")
ANSWERS = b"64\n16\n1, 1\n1\n"
WRITTEN, WRITTEN_WITH_PROBLEMS, USAGE, REFUSED = 0, 1, 2, 3  # the exit statuses of table
NOTHING_LOST, PROBLEMS = 0, 1  # and of check
SERIES = "".join(f"{(k * 37) % 101 - 50:+04d}\n" for k in range(100)).encode()  # 100 samples, 5 bytes a line


def prepare(*args, cwd=None, env=None, tool=TOOL):
    done = subprocess.run([sys.executable, tool, *args], capture_output=True, text=True, cwd=cwd,
                          stdin=subprocess.DEVNULL, env=env)
    return done.returncode, done.stdout, done.stderr


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_folder(folder, files):
    for name, data in files.items():
        write(os.path.join(folder, name), data)
    return folder


def run_program(folder, answers=None):
    """The program's console output (CR dropped) and exit status, with the answers on its input."""
    if answers is None:
        with open(os.path.join(folder, "answers.txt"), "rb") as f:
            answers = f.read()
    done = subprocess.run([PROGRAM], cwd=folder, input=answers, capture_output=True)
    return done.stdout.decode("latin-1").replace("\r", ""), done.returncode


def sample_counts(console):
    return [int(n) for n in re.findall(r"The general number of samples=\s*(\d+)", console)]


class Check(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="qx-prepare-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def test_each_problem_and_its_report_line(self):
        # One folder per problem: its files, the exact report line and the exit status.
        cases = [
            ("clean", {"s.txt": SERIES}, "check: nothing lost: 1 entry, 100 samples, 3 windows", 0),
            ("two columns", {"s.txt": b"1990,5\n1991,6\n" + SERIES},
             "  s.txt, lines 1, 2: more than one value on a line ('1990,5' first): the program takes the first "
             "value of a line only", 1),
            ("NaN inside", {"s.txt": SERIES[:40] + b"NaN\n" + SERIES},
             "  s.txt, line 9: 'NaN' is not a number: the program stops reading there, after 8 samples; the 100 "
             "lines after it are lost", 1),
            ("header line", {"s.txt": b"value\n" + SERIES},
             "  s.txt, line 1: 'value' is not a number: the program stops reading there, after 0 samples; the 100 "
             "lines after it are lost", 1),
            ("empty lines inside", {"s.txt": SERIES[:20] + b"\n" + SERIES[20:] + b"\n\n"},
             "  s.txt, line 5: empty line inside the series: the program passes over it, so every later sample "
             "takes the time mark of the one before", 1),
            ("end mark", {"s.txt": SERIES + b"\x1a\n" + SERIES},
             "  s.txt, line 101: an end mark (byte 26): the program stops reading there, after 100 samples; the 100 "
             "lines after it are lost", 1),
            ("lone comma", {"s.txt": SERIES + b",\n"},
             "  s.txt, line 101: ',' gives no value: the program takes no value of its own for that sample (it "
             "keeps what its storage held there)", 1),
            ("CR only", {"s.txt": SERIES.replace(b"\n", b"\r")},
             "  s.txt: lines end in CR alone (100 of them): the program reads the file as 1 line and finds 0 samples; "
             "save it with LF or CR LF line ends", 1),
            ("typo in list", {"s.txt": SERIES, "list": b"s.txt\nS.txt\n"},
             "  list, line 2: 'S.txt' does not exist: the program creates it empty and writes an empty result file", 1),
            ("blank entry", {"s.txt": SERIES, "list": b"s.txt\n\n"},
             "  list, line 2: a blank entry: the program stops there to ask for a file name on the console (without "
             "a terminal the run ends with diagnostic 24)", 1),
            ("folder in a name", {"data/s.txt": SERIES, "list": b"data/s.txt\n"},
             "  list, line 1: 'data/s.txt' names a file in a folder: its result would go to "
             "Quorvelantix/Quorvelantix_data/s.txt.dat, in a folder the program does not make, and the run ends "
             "there with diagnostic 602", 1),
            ("shorter than the window", {"s.txt": SERIES[:30]},
             "  s.txt: 6 samples, fewer than the window of 64: its result file is empty", 1),
            ("Julian days", {"s.txt": SERIES, "answers.txt": b"64\n16\n2437666, 1\n1\n"},
             "  answers.txt, line 3: Tini 2437666 shows as 0.243767E+07 in the result field's 6 significant digits; "
             "shift Tini (prepare table --time-origin) or take a larger time unit", 1),
            ("bad answer", {"s.txt": SERIES, "answers.txt": b"64\n16\n1; 1\n1, 1\n1\n"},
             "  answers.txt, line 3: \"Tini, Tstep\": expected two numbers, the step above zero, found a step not above "
             "zero: the program asks again and reads the next line", 1),
            ("window below 64", {"s.txt": SERIES, "answers.txt": b"32\n16\n1, 1\n1\n"},
             "  answers.txt, line 1: window 32 is outside its bounds: the program takes 64", 1),
            ("window above 2^30", {"s.txt": SERIES, "answers.txt": b"1073741825\n16\n1, 1\n1\n"},
             "  answers.txt, line 1: window 1073741825 is above 1073741824: the program ends the run with "
             "diagnostic 179 after the dialogue, before any series", 1),
        ]
        for what, files, expected, status in cases:
            with self.subTest(what):
                folder = os.path.join(self.work, what.replace(" ", "-"))
                make_folder(folder, dict({"list": b"s.txt\n", "answers.txt": ANSWERS}, **files))
                code, out, err = prepare("check", folder)
                self.assertEqual((code, err), (status, ""), out)
                self.assertIn(expected, out.splitlines())
                if status:
                    self.assertRegex(out.splitlines()[-1], r"^check: \d+ problems? \(.*\): data would be lost or "
                                                           r"changed silently$")
                code, out, err = prepare("check", folder, "--json")
                report = json.loads(out)
                self.assertEqual((code, report["ok"]), (status, status == 0))
                texts = [p["text"] for p in report["problems"]] + [
                    p["text"] for e in report["entries"] for p in e["problems"]]
                self.assertTrue(status == 0 or expected.strip() in texts, texts)

    def test_sample_counts_agree_with_the_program(self):
        # The reader's edge cases: the check's count is the program's "general number of samples".
        files = {
            "blank-lines": b"1\n2\n\n3\n   \n4\n\t\n5\n",
            "not-a-number": b"1\n2\nNaN\n4\n",
            "crlf": b"1\r\n2\r\n3\r\n",
            "end-mark": b"1\n2\n\x1a\n4\n",
            "end-mark-last": b"1\n2\n\x1a\n",
            "no-final-lf": b"1\n2\n3",
            "lone-comma": b"1\n,\n3\n",
            "cr-only": b"1\r2\r3\r",
            "semicolons": b"1;5\n2;6\n",
            "two-values": b"1990,5\n1991 6\n",
            "slash": b"1\n/\n3\n",
            "exponents": b"1e2\n-2.5D1\n+.5\n",
            "empty": b"",
        }
        folder = make_folder(os.path.join(self.work, "edges"), dict(files, list="\n".join(files).encode() + b"\n"))
        console, status = run_program(folder, ANSWERS)
        self.assertEqual(status, 0)
        code, out, err = prepare("check", folder, "--answers", os.path.join(self.work, "none"), "--json")
        checked = {e["name"]: e["samples"] for e in json.loads(out)["entries"]}
        self.assertEqual(dict(zip(files, sample_counts(console))), checked)

    def test_answers_are_read_as_the_dialogue_reads_them(self):
        # How often the program puts each question equals the check's reading; its result rows
        # show the window, shift and time marks that the check reports.
        cases = [b"256\n16\n-6000, 1\n1\n", b"abc\n64\n16\n0.5, 0.25\n2\n", b"64\n\n16\n1 1\n12\n",
                 b"64 16\n16\n1, 0\n1, 2\n3\n", b"100\n200\n10.5,0.5\n0\n"]
        questions = ["What is the length of time window", "What is the value of window`s shift",
                     "Tini, Tstep=?", "What is the polynomial order"]
        for answers in cases:
            with self.subTest(answers):
                folder = make_folder(os.path.join(self.work, "answers"), {
                    "list": b"s.txt\n", "s.txt": SERIES * 90, "answers.txt": answers})
                console, status = run_program(folder)
                self.assertEqual(status, 0)
                code, out, err = prepare("check", folder, "--json")
                report = json.loads(out)
                import quorvelantix
                import qx_check
                read = quorvelantix.read_answers(os.path.join(folder, "answers.txt"))
                self.assertEqual([console.count(q) for q in questions], [read.questions.count(k) for k in (1, 2, 3, 4)])
                with open(os.path.join(folder, "Quorvelantix", "Quorvelantix_s.txt.dat")) as f:
                    rows = f.read().splitlines()
                entry = report["entries"][0]
                self.assertEqual(len(rows), entry["windows"])
                a = report["answers"]
                last = quorvelantix._core.time_mark(a["window"] + (entry["windows"] - 1) * a["shift"], a["tini"],
                                                    a["tstep"])
                self.assertEqual(rows[-1][:15].strip(), qx_check.field_text(last))
                shutil.rmtree(folder)

    def test_result_paths_are_those_the_program_writes(self):
        # tools/result-paths names each entry's result file as the program does: blanks around a
        # name, CR LF, a line longer than the list width, a repeat, the end mark.
        entries = [b"  s.txt \r", b"t" + b" " * 300 + b"beyond the list width", b"s.txt", b"\x1a", b"after"]
        folder = make_folder(os.path.join(self.work, "paths"), {
            "list": b"\n".join(entries) + b"\n", "s.txt": SERIES, "t": SERIES, "after": SERIES})
        self.assertEqual(run_program(folder, ANSWERS)[1], 0)
        code, out, err = prepare(folder, tool=os.path.join(TOOLS, "result-paths"))
        self.assertEqual((code, err), (0, ""))
        results = os.path.join(folder, "Quorvelantix")
        self.assertEqual(out.splitlines(), [os.path.join(results, n) for n in (
            "Quorvelantix_s.txt.dat", "Quorvelantix_t.dat", "Quorvelantix_s.txt.dat")])
        self.assertEqual(sorted(os.listdir(results)), ["Quorvelantix_s.txt.dat", "Quorvelantix_t.dat"])

    def test_the_layout_names_result_files_as_the_core_does(self):
        # plot-results, accuracy and split-batch run and gather take the result folder and names
        # from layout.py, which needs no compiled module; the core holds the program's own rule.
        import quorvelantix
        import qx_bootstrap
        layout = qx_bootstrap.load_layout()
        for name in ("s.txt", "my series", "x.dat"):
            with self.subTest(name):
                self.assertEqual(os.path.join(layout.RESULT_FOLDER, layout.result_name(name)),
                                 os.fsdecode(quorvelantix._core.result_path(b"", name.encode())))

    def test_a_module_not_built_is_a_message(self):
        # The tools copied where there is no build: each says where it looked and how to build.
        root = os.path.join(self.work, "copy")
        shutil.copytree(TOOLS, os.path.join(root, "tools"))
        shutil.copytree(os.path.join(SOURCE, "python"), os.path.join(root, "python"))
        env = {k: v for k, v in os.environ.items() if k not in ("QX_PYTHON_DIR", "PYTHONPATH")}
        env["QX_TOOLS_NO_REEXEC"] = "1"
        if subprocess.run([sys.executable, "-c", "import quorvelantix"], env=env, capture_output=True).returncode == 0:
            self.skipTest("the module is installed for this interpreter")
        for tool, args, status in (("prepare", ["check", self.work], USAGE), ("result-paths", [self.work], 2),
                                   ("split-batch", ["split", "-n", "2", "x"], 1), ("accuracy", [], 1)):
            with self.subTest(tool):
                code, out, err = prepare(*args, tool=os.path.join(root, "tools", tool), env=env)
                self.assertEqual(code, status)
                self.assertRegex(err, r"the quorvelantix Python module was not found .*; looked in "
                                      + re.escape(os.path.join(root, "build", "python")) + r"\. Build it with scripts/build")
                self.assertNotIn("Traceback", err)

    def test_usage_errors(self):
        for args, expected in ((["check", os.path.join(self.work, "none")], "expected a working directory"),
                               (["table"], "the following arguments are required"),
                               (["frobnicate"], "invalid choice")):
            with self.subTest(args[0]):
                code, out, err = prepare(*args)
                self.assertEqual(code, 2)
                self.assertIn(expected, err)
                self.assertNotIn("Traceback", err)


class Table(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="qx-prepare-table-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def table(self, name, text, *args):
        path = os.path.join(self.work, name)
        write(path, text)
        out_dir = os.path.join(self.work, name + ".out")
        return (*prepare("table", path, "--out", out_dir, "--window", "64", "--shift", "16", *args), out_dir)

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def test_ordinary_tables(self):
        values = [f"{(k * 37) % 101 - 50}.5" for k in range(80)]
        daily = [(datetime.date(2020, 2, 27) + datetime.timedelta(days=k)).isoformat() for k in range(80)]
        cases = [  # name, table, options, series text expected, answers expected, a line of the output
            ("comma.csv", "year,value\n" + "".join(f"{1900 + k},{v}\n" for k, v in enumerate(values)),
             ["--column", "value", "--time", "year"], "1900, 1", "(a header line, comma between cells)"),
            ("semicolon.csv", "t;x\r\n" + "".join(f"{0.5 * k};{v}\r\n" for k, v in enumerate(values)),
             ["--column", "x", "--time", "t"], "0.0, 0.5", "(a header line, semicolon between cells)"),
            ("bom.csv", "\ufeffyear,value\n" + "".join(f"{1900 + k},{v}\n" for k, v in enumerate(values)),
             ["--column", "2", "--time", "1"], "1900, 1", "(a header line, comma between cells)"),
            ("quoted.csv", "\"year\",\"value\"\n" + "".join(f"\"{1900 + k}\",\"{v}\"\n" for k, v in enumerate(values)),
             ["--column", "value", "--time", "year"], "1900, 1", "(a header line, comma between cells)"),
            ("dates.tsv", "date\tvalue\n" + "".join(f"{d}\t{v}\n" for d, v in zip(daily, values)),
             ["--column", "value", "--time", "date"], "18319, 1", "  time marks in days from 1970-01-01"),
            ("blanks.txt", "".join(f"  {k}   {v}\n" for k, v in enumerate(values)),
             ["--column", "2"], "1, 1", "(no header line, blanks between cells)"),
        ]
        for name, text, options, tini_tstep, line in cases:
            with self.subTest(name):
                code, out, err, out_dir = self.table(name, text.encode(), *options)
                self.assertEqual((code, err), (0, ""), out)
                self.assertIn(line, out)
                files = [n for n in os.listdir(out_dir) if n not in ("list", "answers.txt", "prepare.json")]
                self.assertEqual(len(files), 1)
                self.assertEqual(self.read(os.path.join(out_dir, files[0])), "".join(v + "\n" for v in values).encode())
                self.assertEqual(self.read(os.path.join(out_dir, "answers.txt")), f"64\n16\n{tini_tstep}\n1\n".encode())
                self.assertEqual(prepare("check", out_dir)[0], 0)

    def test_tables_refused(self):
        rows = "".join(f"{1900 + k},{k % 7}\n" for k in range(80))
        cases = [
            ("decimal-comma.csv", ("t;x\n" + "".join(f"{k};{k % 7},5\n" for k in range(80))).encode(), ["--column", "x"],
             "decimal-comma.csv, line 2, column 'x': expected a number with a decimal point, found '0,5' (a decimal "
             "comma): the program would read it as two numbers."),
            ("gap.csv", ("year,x\n" + rows.replace("1910,3", "1910,NA")).encode(), ["--column", "x"],
             "gap.csv, line 12, column 'x': expected a number, found 'NA'"),
            ("no-such-column.csv", ("year,x\n" + rows).encode(), ["--column", "y"],
             "no-such-column.csv, line 1: --column y: expected a column name or a number from 1 to 2; found no such "
             "column (names: 'year', 'x')"),
        ]
        for name, text, options, expected in cases:
            with self.subTest(name):
                code, out, err, out_dir = self.table(name, text, *options)
                self.assertEqual(code, REFUSED)
                self.assertIn("prepare: " + os.path.join(self.work, expected), err)
                self.assertNotIn("Traceback", err)
                self.assertFalse(os.path.exists(out_dir))

    def test_gaps(self):
        lines = ["day,a,b"] + [f"{k + 1},{'NA' if k in (100, 101) else k * k % 13},{'' if k == 150 else k % 5}"
                               for k in range(300)]
        text = ("\n".join(lines) + "\n").encode()
        code, out, err, out_dir = self.table("split.csv", text, "--column", "a", "--column", "b", "--time", "day",
                                             "--gaps", "split")
        self.assertEqual((code, err), (0, ""), out)
        for part, tini, samples in (("a.part1", "1", 100), ("a.part2", "103", 198), ("b.part1", "1", 150),
                                    ("b.part2", "152", 149)):
            self.assertEqual(self.read(os.path.join(out_dir, part, "answers.txt")), f"64\n16\n{tini}, 1\n1\n".encode())
            self.assertEqual(self.read(os.path.join(out_dir, part, "list")), part.split(".")[0].encode() + b".txt\n")
            self.assertEqual(prepare("check", os.path.join(out_dir, part))[1].splitlines()[0],
                             f"list, line 1: {part.split('.')[0]}.txt: {samples} samples, "
                             f"{(samples - 64) // 16 + 1} windows, {(samples - 64) % 16} samples left at the end")

        code, out, err, out_dir = self.table("interpolate.csv", text, "--column", "a", "--column", "b", "--time", "day",
                                             "--gaps", "interpolate")
        self.assertEqual((code, err), (0, ""), out)
        self.assertIn("  column 'a': 2 values interpolated, on lines 102, 103\n", out)
        with open(os.path.join(out_dir, "a.txt")) as f:
            self.assertEqual(f.read().split()[99:103], ["12", "9.333333", "6.6666665", "4"])
        with open(os.path.join(out_dir, "prepare.json")) as f:
            record = json.load(f)
        self.assertEqual(record["changes"][0]["lines"], [102, 103])
        self.assertEqual(len(record["sha256"]), 64)

        # Dropped rows leave the later time marks one step early each: written, but not exit 0
        # where the marks are the table's times.
        code, out, err, out_dir = self.table("drop.csv", text, "--column", "a", "--time", "day", "--gaps", "drop")
        self.assertEqual((code, err), (WRITTEN_WITH_PROBLEMS, ""), out)
        self.assertIn("  warning: column 'a': 2 lines with missing values left out; the time marks after line 102 no "
                      "longer hold (each dropped line moves the later samples one step earlier)\n", out)
        self.assertEqual(out.splitlines()[-1], "  check: column 'a': the time marks after line 102 are not the table's "
                                               "times (--gaps drop); --gaps split or --gaps interpolate keeps them")
        code, out, err, out_dir = self.table("drop-no-time.csv", text, "--column", "a", "--gaps", "drop")
        self.assertEqual((code, err), (WRITTEN, ""), out)

    def test_gap_rules_of_the_shared_table(self):
        """--gaps interpolate and --gaps drop on tests/host_cases/gaps.tsv, the table the Python
        module's and the R package's gaps="interpolate" and "drop" run: the same values, the same
        lines filled or left out, the same words where the time marks stop holding."""
        with open(os.path.join(SOURCE, "tests", "host_cases", "gaps.tsv")) as f:
            cases = [line.rstrip("\n").split("\t") for line in f if line.strip() and not line.startswith("#")]
        for k, (name, rule, series, expected, filled, dropped, warning) in enumerate(cases):
            with self.subTest(name):
                text = ("x\n" + "".join(v + "\n" for v in series.split(","))).encode()
                code, out, err, out_dir = self.table(f"gaps{k}.csv", text, "--header", "--column", "x",
                                                     "--gaps", rule)
                self.assertNotIn("Traceback", err)
                if expected.startswith("error: "):
                    self.assertEqual(code, REFUSED)
                    self.assertIn(expected[len("error: "):], err)
                    continue
                self.assertIn(code, (WRITTEN, WRITTEN_WITH_PROBLEMS), err)  # a short series is a problem for check
                with open(os.path.join(out_dir, "x.txt")) as f:
                    self.assertEqual([float(v) for v in f.read().split()], [float(v) for v in expected.split(",")])
                with open(os.path.join(out_dir, "prepare.json")) as f:
                    changes = json.load(f)["changes"]
                line = {k: k + 2 for k in range(len(series.split(",")))}  # a header line, then the rows
                lines = lambda field: [line[int(v)] for v in field.split(",")] if field else []
                got_filled = [n for c in changes if c["change"] == "interpolated" for n in c["lines"]]
                got_dropped = [n for c in changes if c["change"] == "dropped" for n in c["lines"]] + [
                    n for c in changes if c["change"] == "cut" for n in range(c["from_line"], len(line) + 2)]
                self.assertEqual((got_filled, got_dropped), (lines(filled), lines(dropped)))
                if warning:
                    at = int(re.search(r"\{(\d+)\}", warning)[1])
                    self.assertIn(re.sub(r"\{\d+\}", f"line {line[at]}", warning), out)
                else:
                    self.assertNotIn("no longer hold", out)

    def test_a_window_the_program_cannot_take(self):
        """check predicts the program's own end (run here), and table refuses to write such a folder."""
        folder = make_folder(os.path.join(self.work, "long"), {"s.txt": SERIES, "list": b"s.txt\n"})
        done = subprocess.run([PROGRAM], cwd=folder, input=b"1073741825\n16\n1, 1\n1\n", capture_output=True)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn(b"(179)", done.stdout + done.stderr)
        self.assertFalse(os.path.exists(os.path.join(folder, "Quorvelantix")))
        for window in ("1073741825", "2147483648"):
            code, out, err, out_dir = self.table(f"w{window}.csv", b"x\n1\n2\n", "--column", "x", "--window", window)
            self.assertEqual((code, out), (REFUSED, ""))
            self.assertEqual(err, f"prepare: --window {window}: expected 64 to 1073741824 (the program cannot analyse a "
                                  "longer window: its run would end with a diagnostic)\n")
            self.assertFalse(os.path.exists(out_dir))

    def test_help_shows_defaults_as_they_are(self):
        code, out, err = prepare("table", "--help")
        self.assertEqual(code, 0, err)
        flat = " ".join(out.split())
        self.assertNotIn("(default: None)", flat)
        self.assertNotIn("(default: True)", flat)
        self.assertNotIn("(default: found) (default:", flat)
        for shown in ("window length (samples) (default: 256)", "(default: refuse)"):
            self.assertIn(shown, flat)
        self.assertIn("the first line holds values (default: found)", flat)

    def test_a_column_without_values_is_refused_by_every_gap_rule(self):
        # Under --gaps split too, which would otherwise write prepare.json alone, no series, and exit 0.
        for rule in ("drop", "split", "interpolate"):
            with self.subTest(rule):
                code, out, err, out_dir = self.table(f"empty-{rule}.csv", b"x,y\nNA,1\n-,2\n", "--column", "x",
                                                     "--gaps", rule)
                self.assertEqual(code, REFUSED, out)
                self.assertNotIn("Traceback", err)
                self.assertIn("column 'x': expected numbers, found no value", err)
                self.assertFalse(os.path.exists(out_dir))

    def test_interpolation_between_long_or_large_numbers(self):
        """The module's line between the float32 values around a gap, written as the shortest text
        that reads back as its float32, whatever the size or length of the numbers; a value beyond
        the program's floats is refused, not taken for a gap."""
        long = "0.1234567890123456789012345678901"
        cases = [  # the column, and the texts written or a part of the refusal
            ("large", ["1e30", "NA", "1"], ["1e30", "5e+29", "1"]),
            ("long", [long, "NA", "NA", "NA", "1"], [long, "0.3425926", "0.5617284", "0.7808642", "1"]),
            ("tiny", ["1e-9999999", "NA", "1"], ["1e-9999999", "0.5", "1"]),
            ("beyond the floats", ["1e39", "NA", "1"],
             "line 2, column 'x': expected a number within 3.40282e+38 of zero (the program's 32-bit floats), "
             "found '1e39'"),
        ]
        for what, column, expected in cases:
            with self.subTest(what):
                text = ("x\n" + "".join(v + "\n" for v in column)).encode()
                code, out, err, out_dir = self.table(f"{what}.csv", text, "--header", "--column", "x",
                                                     "--gaps", "interpolate")
                self.assertNotIn("Traceback", err)
                if isinstance(expected, str):
                    self.assertEqual(code, REFUSED)
                    self.assertIn(expected, err)
                    continue
                self.assertEqual(code, WRITTEN_WITH_PROBLEMS, err)  # shorter than the window
                self.assertEqual(self.read(os.path.join(out_dir, "x.txt")).decode().split(), expected)

    def test_interpolated_rows_are_the_modules_bit_for_bit(self):
        """A table of four decimals with gaps: the program's rows on the folder prepare writes are
        the module's rows of gaps="interpolate" on the same column, every byte (the shortest text
        of each interpolated float32 reads back as that float; a text of three more decimals, as
        prepare wrote before, did not). The samples are numbered from 1, as prepare numbers them."""
        import numpy
        import quorvelantix
        values = [f"{313 + ((k * 7919) % 1000) / 10000:.4f}" for k in range(700)]
        for k in (5, 6, 100, 101, 102, 350, 640):
            values[k] = "NA"
        write(os.path.join(self.work, "four.csv"), ("x\n" + "".join(v + "\n" for v in values)).encode())
        out_dir = os.path.join(self.work, "four.out")
        code, out, err = prepare("table", os.path.join(self.work, "four.csv"), "--column", "x", "--gaps",
                                 "interpolate", "--window", "64", "--shift", "4", "--out", out_dir)
        self.assertEqual((code, err), (WRITTEN, ""), out)
        self.assertEqual(run_program(out_dir)[1], 0)
        with open(os.path.join(out_dir, "Quorvelantix", "Quorvelantix_x.txt.dat"), "rb") as f:
            program = f.read()
        x = [float(v) if v != "NA" else float("nan") for v in values]
        e = quorvelantix.estimate(x, 64, shift=4, t0=1, dt=1, order=1, gaps="interpolate", progress=False)
        self.assertEqual(quorvelantix.format_rows(e.time, e.spectral, e.hurst, e.moments).encode(), program)
        written = numpy.array(self.read(os.path.join(out_dir, "x.txt")).decode().split(), dtype=numpy.float32)
        self.assertEqual(written.tobytes(), quorvelantix.apply_gaps(x, "interpolate").samples.tobytes())

    def test_time_origin_and_precision_warning(self):
        text = ("jd,x\n" + "".join(f"{2437666 + k},{k % 11}\n" for k in range(100))).encode()
        code, out, err, out_dir = self.table("jd.csv", text, "--column", "x", "--time", "jd")
        self.assertEqual(code, 1)  # written, but the check finds the time marks that lose precision
        self.assertIn("warning: jd.csv.out: Tini 2437666 shows as 0.243767E+07 in the result field's 6 significant "
                      "digits; give --time-origin T to make Tini the first time minus T", out)
        code, out, err, out_dir = self.table("jd2.csv", text, "--column", "x", "--time", "jd", "--time-origin", "2437000")
        self.assertEqual((code, err), (0, ""), out)
        self.assertEqual(self.read(os.path.join(out_dir, "answers.txt")), b"64\n16\n666, 1\n1\n")


    def test_a_column_named_like_a_file_of_the_folder(self):
        # Its series cannot be answers.txt: it is series_answers.txt, and prepare.json names that file.
        text = ("t,answers\n" + "".join(f"{k},{k % 7}\n" for k in range(100))).encode()
        code, out, err, out_dir = self.table("own.csv", text, "--column", "answers")
        self.assertEqual((code, err), (WRITTEN, ""), out)
        self.assertEqual(self.read(os.path.join(out_dir, "list")), b"series_answers.txt\n")
        with open(os.path.join(out_dir, "prepare.json")) as f:
            self.assertEqual([c["file"] for c in json.load(f)["columns"]], ["series_answers.txt"])

    def test_exit_statuses_tell_refused_from_written_with_problems(self):
        import quorvelantix
        core = quorvelantix._core
        good = ("t,x\n" + "".join(f"{k},{k % 7}\n" for k in range(100))).encode()
        julian = ("jd,x\n" + "".join(f"{2437666 + k},{k % 11}\n" for k in range(100))).encode()
        cases = [  # what, table, options, exit status
            ("clean", good, ["--column", "x", "--time", "t"], WRITTEN),
            ("time marks lose precision", julian, ["--column", "x", "--time", "jd"], WRITTEN_WITH_PROBLEMS),
            ("series shorter than the window", good, ["--column", "x", "--window", "128"], WRITTEN_WITH_PROBLEMS),
            ("a gap", good.replace(b"\n5,5\n", b"\n5,NA\n"), ["--column", "x"], REFUSED),
            ("a repeated time", good.replace(b"\n5,5\n", b"\n6,5\n"), ["--column", "x", "--time", "t"], REFUSED),
            ("times not evenly spaced", good.replace(b"\n5,5\n", b"\n5.5,5\n"), ["--column", "x", "--time", "t"],
             WRITTEN),
            ("--tstep on times not evenly spaced", good.replace(b"\n5,5\n", b"\n5.5,5\n"),
             ["--column", "x", "--time", "t", "--tstep", "1"], REFUSED),
            ("window below the program's", good, ["--column", "x", "--window", str(core.WINDOW_MIN - 1)], REFUSED),
            ("order above the program's", good, ["--column", "x", "--order", str(core.ORDER_MAX + 1)], REFUSED),
            ("not a number", good, ["--column", "x", "--window", "many"], USAGE),
            # Numbers the table's rules take, once tracebacks: a D exponent, an exponent beyond decimal's
            # default range; a step or origin that no 32-bit float holds is refused.
            ("--tstep with a D exponent", good, ["--column", "x", "--tstep", "1D1"], WRITTEN),
            ("--time-origin with a D exponent", good, ["--column", "x", "--time", "t", "--time-origin", "1D1"],
             WRITTEN),
            ("--time-origin not a number", good, ["--column", "x", "--time", "t", "--time-origin", "abc"], REFUSED),
            ("--tstep beyond any float", good, ["--column", "x", "--tstep", "1e1000000"], REFUSED),
            ("--tstep beyond a 32-bit float", good, ["--column", "x", "--tstep", "3.5e38"], REFUSED),
            ("--tstep zero as a 32-bit float", good, ["--column", "x", "--tstep", "1e-46"], REFUSED),
            ("--time-origin beyond a 32-bit float", good, ["--column", "x", "--time", "t", "--time-origin=-1e39"],
             REFUSED),
            ("a time beyond decimal's range", good.replace(b"\n99,", b"\n1e1000000,"), ["--column", "x", "--time", "t"],
             WRITTEN),
        ]
        for what, text, options, status in cases:
            with self.subTest(what):
                code, out, err, out_dir = self.table(what.replace(" ", "-") + ".csv", text, *options)
                self.assertEqual(code, status, err)
                self.assertNotIn("Traceback", err)
                written = os.path.exists(os.path.join(out_dir, "prepare.json"))
                self.assertEqual(written, status in (WRITTEN, WRITTEN_WITH_PROBLEMS))
                if status == WRITTEN_WITH_PROBLEMS:
                    self.assertRegex(out.splitlines()[-1], r"^  check: \d+ problems? \(.*\): data would be lost")
                if status == REFUSED:
                    self.assertFalse(os.path.exists(out_dir))
        # An empty folder given as --out stays empty when the table is refused.
        empty = os.path.join(self.work, "empty")
        os.mkdir(empty)
        code, out, err = prepare("table", os.path.join(self.work, "a-gap.csv"), "--column", "x", "--out", empty)
        self.assertEqual((code, os.listdir(empty)), (REFUSED, []))
        code, out, err = prepare("--help")
        self.assertIn("3 when the table or an option is refused", " ".join(out.split()))


def business_days(first, count, holidays=()):
    days, day = [], first
    while len(days) < count:
        if day.weekday() < 5 and day not in holidays:
            days.append(day)
        day += datetime.timedelta(days=1)
    return days


def result_rows(folder, name):
    with open(os.path.join(folder, "Quorvelantix", f"Quorvelantix_{name}.dat")) as f:
        return f.read().splitlines()


class DatedTables(unittest.TestCase):
    """Times from the table: evenly spaced ones give Tini and Tstep in their unit, the others the
    sample number and times.csv; either way each row's window end leads back to its table line,
    and the program's rows are those of the same series without dates."""

    ROWS, WINDOW, SHIFT = 300, 64, 16

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="qx-prepare-dated-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def prepare_table(self, name, times, *options, values=None):
        values = values or [f"{(k * 37) % 101 - 50}.25" for k in range(len(times))]
        path = os.path.join(self.work, name)
        write(path, ("when,x\n" + "".join(f"{t},{v}\n" for t, v in zip(times, values))).encode())
        out_dir = path + ".out"
        return (*prepare("table", path, "--out", out_dir, "--window", str(self.WINDOW), "--shift", str(self.SHIFT),
                         "--column", "x", *options), out_dir)

    def test_the_map_and_the_time_marks_hold_what_the_table_holds(self):
        n = self.ROWS
        start = datetime.datetime(2024, 3, 1, 9, 0)
        pauses = [start + datetime.timedelta(minutes=10 * k + (600 if k >= 100 else 0)) for k in range(n)]
        cases = [  # what, the times' text, expected "Tini, Tstep", kind of the time marks, its text, epoch
            ("business days", [d.isoformat() for d in business_days(datetime.date(1998, 1, 1), n,
                                                                       {datetime.date(1998, 4, 10)})],
             "1, 1", "sample", "sample number", None),
            ("months", [f"{1749 + k // 12}-{k % 12 + 1:02d}" for k in range(n)],
             "-2652, 1", "month", "months from 1970-01", "1970-01"),
            ("months with one missing", [f"{1749 + k // 12}-{k % 12 + 1:02d}" for k in range(n + 1) if k != 150],
             "1, 1", "sample", "sample number", None),
            ("hours", [(start + datetime.timedelta(hours=k)).strftime("%Y-%m-%d %H:%M") for k in range(n)],
             "474801, 1", "hour", "hours from 1970-01-01 00:00", "1970-01-01 00:00"),
            ("a log with a pause", [t.strftime("%Y-%m-%dT%H:%M:%S") for t in pauses],
             "1, 1", "sample", "sample number", None),
            ("days", [(datetime.date(2020, 2, 27) + datetime.timedelta(days=k)).isoformat() for k in range(n)],
             "18319, 1", "day", "days from 1970-01-01", "1970-01-01"),
            ("plain numbers", [f"{0.5 * k}" for k in range(n)], "0.0, 0.5", "number", "the table's own numbers", None),
            ("plain numbers with a gap", [str(k + (7 if k >= 200 else 0)) for k in range(n)],
             "1, 1", "sample", "sample number", None),
        ]
        plain = self.prepare_table("plain.csv", [str(k) for k in range(n)])
        self.assertEqual(plain[0], WRITTEN, plain[2])
        self.assertEqual(run_program(plain[3])[1], 0)
        for what, times, answers, kind, unit, epoch in cases:
            with self.subTest(what):
                code, out, err, out_dir = self.prepare_table(what.replace(" ", "-") + ".csv", times, "--time", "when")
                self.assertEqual((code, err), (WRITTEN, ""), out)
                with open(os.path.join(out_dir, "answers.txt")) as f:
                    self.assertEqual(f.read().splitlines()[2], answers)
                with open(os.path.join(out_dir, "prepare.json")) as f:
                    record = json.load(f)["time"]
                mapped = kind == "sample"
                self.assertEqual((record["column"], record["kind"], record["unit"], record["epoch"], record["map"]),
                                 ("when", kind, unit, epoch, "times.csv" if mapped else None))
                self.assertEqual(os.path.exists(os.path.join(out_dir, "times.csv")), mapped)
                self.assertEqual(run_program(out_dir)[1], 0)
                rows, without_dates = result_rows(out_dir, "x.txt"), result_rows(plain[3], "x.txt")
                self.assertEqual(len(rows), (n - self.WINDOW) // self.SHIFT + 1)
                # The program's rows are those without dates, the time marks aside (the same too
                # where they are sample numbers).
                self.assertEqual([r[15:] for r in rows], [r[15:] for r in without_dates])
                if not mapped:
                    continue
                self.assertEqual(rows, without_dates)
                self.assertIn("  column 'when': the times are not evenly spaced (from line ", out)
                with open(os.path.join(out_dir, "times.csv")) as f:
                    table = list(csv.reader(f))
                self.assertEqual(table[0], ["sample", "line", "time"])
                self.assertEqual(table[1:], [[str(k + 1), str(k + 2), t] for k, t in enumerate(times)])
                # Each row's window end: its time mark is a sample number whose line in the map
                # holds the time of the window's last sample.
                for k, row in enumerate(rows):
                    sample = int(float(row[:15]))
                    self.assertEqual(sample, self.WINDOW + k * self.SHIFT)
                    self.assertEqual(table[sample][2], times[sample - 1])

    def test_times_that_do_not_grow_and_a_forced_step_are_refused(self):
        days = [(datetime.date(2020, 1, 1) + datetime.timedelta(days=k)).isoformat() for k in range(100)]
        weekdays = [d.isoformat() for d in business_days(datetime.date(2020, 1, 1), 100)]
        cases = [  # what, times, options, a line of standard error
            ("out of order", days[:40] + [days[41], days[40]] + days[42:], [],
             "line 43, column 'when': expected a time later than the row before, found '2020-02-10' after "
             "'2020-02-11' (line 42): sort the table by time and leave out repeated rows"),
            ("repeated", days[:70] + [days[69]] + days[71:], [],
             "line 72, column 'when': expected a time later than the row before, found '2020-03-10' again (as on "
             "line 71): sort the table by time and leave out repeated rows"),
            ("repeated with --tstep", days[:70] + [days[69]] + days[71:], ["--tstep", "1"], "line 72, column 'when'"),
            ("--tstep on business days", weekdays, ["--tstep", "1"],
             "--tstep 1: {table}, line 5, column 'when': the times are not evenly spaced (the step of the first rows "
             "is 1, here 3), so no step gives them their time marks. Leave out --tstep: the time mark is then the "
             "sample number, and times.csv beside prepare.json maps each sample number to the table's time "
             "(tools/plot-results draws those)"),
            ("--tstep unlike the table's", days, ["--tstep", "7"],
             "--tstep 7: column 'when' holds evenly spaced times with the step 1: another step would give wrong "
             "time marks; leave out --tstep"),
            ("--time-origin on business days", weekdays, ["--time-origin", "10000"],
             "--time-origin 10000: {table}, line 5, column 'when': the times are not evenly spaced, so the time "
             "mark is the sample number, which has no origin to shift; leave out --time-origin"),
        ]
        for what, times, options, expected in cases:
            with self.subTest(what):
                name = what.replace(" ", "-") + ".csv"
                code, out, err, out_dir = self.prepare_table(name, times, "--time", "when", *options)
                self.assertEqual(code, REFUSED, out)
                self.assertIn(expected.format(table=os.path.join(self.work, name)), err)
                self.assertNotIn("Traceback", err)
                self.assertFalse(os.path.exists(out_dir))
        # The step the table has may be repeated.
        code, out, err, out_dir = self.prepare_table("same-step.csv", days, "--time", "when", "--tstep", "1")
        self.assertEqual((code, err), (WRITTEN, ""))

    def test_split_parts_share_the_map_and_check_checks_every_part(self):
        days = [d.isoformat() for d in business_days(datetime.date(2001, 1, 1), self.ROWS)]
        values = [("NA" if k in (120, 121) else f"{k % 13}.5") for k in range(self.ROWS)]
        code, out, err, out_dir = self.prepare_table("split.csv", days, "--time", "when", "--gaps", "split",
                                                     values=values)
        self.assertEqual((code, err), (WRITTEN, ""), out)
        with open(os.path.join(out_dir, "times.csv")) as f:
            table = list(csv.reader(f))
        for part, tini in (("x.part1", 1), ("x.part2", 123)):
            folder = os.path.join(out_dir, part)
            with open(os.path.join(folder, "answers.txt")) as f:
                self.assertEqual(f.read().splitlines()[2], f"{tini}, 1")
            self.assertEqual(run_program(folder)[1], 0)
            for k, row in enumerate(result_rows(folder, "x.txt")):
                sample = int(float(row[:15]))
                self.assertEqual(sample, tini - 1 + self.WINDOW + k * self.SHIFT)
                self.assertEqual(table[sample][2], days[sample - 1])
        code, out, err = prepare("check", out_dir)
        self.assertEqual((code, err), (NOTHING_LOST, ""), out)
        lines = out.splitlines()
        self.assertEqual([line for line in lines if line.endswith(":")],
                         [os.path.join(out_dir, "x.part1") + ":", os.path.join(out_dir, "x.part2") + ":"])
        self.assertIn("list, line 1: x.txt: 178 samples, 8 windows, 2 samples left at the end", lines)
        parts = [json.loads(prepare("check", os.path.join(out_dir, p), "--json")[1]) for p in ("x.part1", "x.part2")]
        totals = [sum(e[key] for p in parts for e in p["entries"]) for key in ("samples", "windows")]
        self.assertEqual(lines[-1], f"check: nothing lost in 2 parts: 2 entries, {totals[0]} samples, "
                                    f"{totals[1]} windows")
        # A problem in one part is the parent's too, and its last line says which part.
        write(os.path.join(out_dir, "x.part2", "list"), b"x.txt\nmissing.txt\n")
        code, out, err = prepare("check", out_dir, "--json")
        report = json.loads(out)
        self.assertEqual((code, report["ok"], [r["ok"] for r in report["folders"]]), (PROBLEMS, False, [True, False]))
        self.assertEqual(report["summary"], "check: 1 of 2 parts with problems (x.part2): data would be lost or "
                                            "changed silently")
        code, out, err = prepare("check", out_dir)
        self.assertEqual((code, out.splitlines()[-1]), (PROBLEMS, report["summary"]))


class RulesComeFromTheModule(unittest.TestCase):
    """The tools restate none of the program's rules: under a module whose core gives other bounds,
    window counts, time marks, list width and result paths, their refusals and reports follow it."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="qx-prepare-rules-")
        self.addCleanup(shutil.rmtree, self.work, True)
        import quorvelantix
        built = os.path.dirname(quorvelantix.__file__)
        package = shutil.copytree(built, os.path.join(self.work, "python", "quorvelantix"),
                                  ignore=shutil.ignore_patterns("_core.*", "__pycache__"))
        native = shutil.copy(quorvelantix._core.__file__, self.work)
        with open(os.path.join(package, "_core.py"), "w") as f:
            f.write(f"""# The built core with other rules.
import sys
sys.path.insert(0, {os.path.dirname(native)!r})  # the copy beside: a top-level _core, not this one
import _core as _native
del sys.path[0]
globals().update({{k: v for k, v in vars(_native).items() if not k.startswith("__")}})
WINDOW_MIN, ORDER_MAX = 48, 12
def window_count(length, window, shift):
    return _native.window_count(length, window, shift) + 1
def time_mark(sample, t0, dt):
    return 2437666.0
def list_entry_width():
    return 5
def result_path(directory, entry):
    return b"Elsewhere/" + (entry if isinstance(entry, bytes) else entry.encode())
""")
        self.env = dict(os.environ, QX_PYTHON_DIR=os.path.join(self.work, "python"))

    def test_prepare_and_accuracy_follow_the_module(self):
        table = os.path.join(self.work, "t.csv")
        write(table, ("t,x\n" + "".join(f"{k},{k % 7}\n" for k in range(100))).encode())
        cases = [  # options of table, exit status, a line of standard error
            (["--window", "48"], None, None),
            (["--window", "47"], REFUSED, "prepare: --window 47: expected 48 or more (the program would change it "
                                          "without a word)"),
            (["--order", "12"], None, None),
            (["--order", "13"], REFUSED, "prepare: --order 13: expected 1 to 12"),
        ]
        for k, (options, status, line) in enumerate(cases):
            with self.subTest(options):
                out_dir = os.path.join(self.work, f"out{k}")
                code, out, err = prepare("table", table, "--column", "x", "--out", out_dir, "--shift", "16", *options,
                                         env=self.env)
                if status is None:
                    self.assertIn(code, (WRITTEN, WRITTEN_WITH_PROBLEMS), err)
                else:
                    self.assertEqual(code, status)
                    self.assertIn(line, err.splitlines())
        code, out, err = prepare("--order", "13", "--lengths", "64", tool=os.path.join(TOOLS, "accuracy"),
                                 env=self.env)
        self.assertIn("--order must be 1 to 12", err)

        folder = make_folder(os.path.join(self.work, "check"), {
            "list": b"s.txtXYZ\ndata/s.txt\n", "s.txt": SERIES, "answers.txt": ANSWERS})
        code, out, err = prepare("check", folder, env=self.env)
        lines = out.splitlines()
        self.assertIn("list, line 1: s.txt: 100 samples, 4 windows, -12 samples left at the end", lines)
        self.assertIn("  s.txt: the last time mark 2437666 shows as 0.243767E+07 in the result field's 6 significant "
                      "digits; shift Tini (prepare table --time-origin) or take a larger time unit", lines)
        self.assertIn("  list, line 2: 'data/' names a file in a folder: its result would go to Elsewhere/data/, in "
                      "a folder the program does not make, and the run ends there with diagnostic 602", lines)
        code, out, err = prepare(folder, tool=os.path.join(TOOLS, "result-paths"), env=self.env)
        self.assertEqual(out.splitlines(), [f"Elsewhere/{name}" for name in ("s.txt", "data/")])


class RoundTrip(unittest.TestCase):
    def test_table_of_the_example_series_gives_the_example_results(self):
        work = tempfile.mkdtemp(prefix="qx-prepare-roundtrip-")
        self.addCleanup(shutil.rmtree, work, True)
        columns = {}
        for name in ("treering/tree_ring_widths_methuselah_walk.txt", "fbm/fbm_h02.txt", "fbm/fbm_h05.txt",
                     "fbm/fbm_h08.txt"):
            with open(os.path.join(EXAMPLES, name)) as f:
                columns[os.path.basename(name)] = f.read().split()
        rows = max(len(v) for v in columns.values())
        header = ["year", "index"] + list(columns)
        lines = [",".join(header)] + [",".join([str(k - 6000), str(k + 1)] + [
            v[k] if k < len(v) else "" for v in columns.values()]) for k in range(rows)]
        table = os.path.join(work, "examples.csv")
        write(table, ("\n".join(lines) + "\n").encode())

        runs = {"treering": ["--time", "year", "--column", "tree_ring_widths_methuselah_walk.txt"],
                "fbm": ["--time", "index", "--column", "fbm_h02.txt", "--column", "fbm_h05.txt", "--column", "fbm_h08.txt"]}
        for example, options in runs.items():
            with self.subTest(example):
                with open(os.path.join(EXAMPLES, example, "answers.txt")) as f:
                    window, shift, _, order = f.read().split("\n")[:4]
                prepared = os.path.join(work, "prepared-" + example)
                code, out, err = prepare("table", table, "--out", prepared, "--window", window, "--shift", shift,
                                         "--order", order, *options)
                self.assertEqual((code, err), (0, ""), out)
                reference = shutil.copytree(os.path.join(EXAMPLES, example), os.path.join(work, "example-" + example))
                self.assertEqual(run_program(reference)[1], 0)
                self.assertEqual(run_program(prepared)[1], 0)
                names = sorted(os.listdir(os.path.join(reference, "Quorvelantix")))
                self.assertEqual(sorted(os.listdir(os.path.join(prepared, "Quorvelantix"))), names)
                _, mismatch, errors = filecmp.cmpfiles(os.path.join(reference, "Quorvelantix"),
                                                       os.path.join(prepared, "Quorvelantix"), names, shallow=False)
                self.assertEqual((mismatch, errors), ([], []))

    def test_the_dated_example_gives_the_rows_of_the_fbm_example(self):
        # examples/dated is examples/fbm as a table of business days: prepared with its
        # prepare.args, its time marks are sample numbers, so its result files are fbm's, and
        # times.csv holds the table's dates.
        work = tempfile.mkdtemp(prefix="qx-prepare-dated-example-")
        self.addCleanup(shutil.rmtree, work, True)
        source = os.path.join(EXAMPLES, "dated")
        with open(os.path.join(source, "prepare.args")) as f:
            options = f.read().split()
        prepared = os.path.join(work, "dated")
        code, out, err = prepare("table", os.path.join(source, "fbm_business_days.csv"), *options, "--out", prepared)
        self.assertEqual((code, err), (0, ""), out)
        reference = shutil.copytree(os.path.join(EXAMPLES, "fbm"), os.path.join(work, "fbm"))
        for folder in (reference, prepared):
            self.assertEqual(run_program(folder)[1], 0)
        names = sorted(os.listdir(os.path.join(reference, "Quorvelantix")))
        _, mismatch, errors = filecmp.cmpfiles(os.path.join(reference, "Quorvelantix"),
                                               os.path.join(prepared, "Quorvelantix"), names, shallow=False)
        self.assertEqual((mismatch, errors), ([], []))
        with open(os.path.join(prepared, "times.csv")) as f:
            self.assertEqual(next(csv.reader(f)), ["sample", "line", "time"])


if __name__ == "__main__":
    sys.path[:0] = [os.environ.get("QX_PYTHON_DIR", os.path.join(SOURCE, "build", "python")), TOOLS]
    try:
        import quorvelantix  # noqa: F401
    except ImportError as e:
        print(f"skipped: the quorvelantix Python module is not built ({e})")
        sys.exit(77)
    unittest.main(verbosity=2)
