"""tools/plot-results on result files the program writes, and on files that are not result files.

    python3 plot_results_test.py Images        needs matplotlib: exits 77 (skipped) without it
    python3 plot_results_test.py InputErrors   needs no matplotlib

QX_BINARY names the built program, QX_SOURCE_DIR the repository. Run under the interpreter that
has Debian's python3-matplotlib (/usr/bin/python3): the images are read back with its reader.
"""

import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import warnings
import xml.etree.ElementTree as ElementTree

SOURCE = os.environ.get("QX_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))))
PROGRAM = os.path.abspath(os.environ.get("QX_BINARY", os.path.join(SOURCE, "build", "driver", "quorvelantix")))
TOOL = os.path.join(SOURCE, "tools", "plot-results")
SKIPPED = 77
SVG = "{http://www.w3.org/2000/svg}"

ROW = "{:>15}{:>15}{:>15}{:>10}\r\n"


def rows(*values):
    return "".join(ROW.format(*v) for v in values).encode()


GOOD = rows(("16.2500", "1.66283    ", "0.331417    ", "2"), ("20.2500", "1.64232    ", "0.321158    ", "4"))


def plot(*args, env=None):
    """Runs the tool under this interpreter; returns (exit status, stdout, stderr)."""
    done = subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True, env=env,
                          stdin=subprocess.DEVNULL)
    return done.returncode, done.stdout, done.stderr


def run_program(folder, answers):
    with open(os.path.join(folder, "answers.txt"), "w") as f:
        f.write(answers)
    with open(os.path.join(folder, "answers.txt"), "rb") as answers_file:
        subprocess.run([PROGRAM], cwd=folder, stdin=answers_file, stdout=subprocess.DEVNULL, check=True)
    return os.path.join(folder, "Quorvelantix")


class Images(unittest.TestCase):
    """Figures of real result files: written, of the asked size, not blank, and showing the data."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="qx-plot-")
        # The tree-ring example as the README runs it.
        treering = os.path.join(cls.work, "treering")
        shutil.copytree(os.path.join(SOURCE, "examples", "treering"), treering)
        cls.treering = os.path.join(run_program(treering, "256\n16\n-6000, 1\n1\n"),
                                    "Quorvelantix_tree_ring_widths_methuselah_walk.txt.dat")
        # A series with a stretch of zeros: windows inside it give NaN rows between finite ones;
        # and one shorter than the window: an empty result file.
        gaps = os.path.join(cls.work, "gaps")
        os.mkdir(gaps)
        with open(os.path.join(gaps, "zeros"), "w") as f:
            f.write("".join(f"{(i * 7919) % 101 - 50}\n" for i in range(100)) + "0\n" * 100
                    + "".join(f"{(i * 104729) % 89 - 44}\n" for i in range(100)))
        with open(os.path.join(gaps, "short"), "w") as f:
            f.write("1\n2\n3\n")
        with open(os.path.join(gaps, "list"), "w") as f:
            f.write("zeros\nshort\n")
        folder = run_program(gaps, "64\n16\n0.5, 0.25\n2\n")
        cls.zeros = os.path.join(folder, "Quorvelantix_zeros.dat")
        cls.short = os.path.join(folder, "Quorvelantix_short.dat")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.out = tempfile.mkdtemp(dir=self.work)

    def assertDrawn(self, status, err):
        # matplotlib may log a note of its own (a font cache being built on a fresh machine).
        self.assertEqual(status, 0, err)
        self.assertNotIn("plot-results:", err)
        self.assertNotIn("Traceback", err)

    def assertPicture(self, path, width, height):
        """A PNG of width x height pixels that shows lines in the three data colours."""
        import numpy
        from matplotlib import image
        pixels = image.imread(path)
        self.assertEqual(pixels.shape[:2], (height, width), path)
        rgb = pixels[:, :, :3]
        white = numpy.all(rgb > 0.99, axis=2)
        self.assertLess(white.mean(), 0.95, f"{path} is nearly blank")
        self.assertGreater(white.mean(), 0.3, f"{path} is nearly filled")
        for name, colour in (("spectral exponent", (0x1f, 0x77, 0xb4)), ("Hurst exponent", (0xff, 0x7f, 0x0e)),
                             ("vanishing moments", (0x2c, 0xa0, 0x2c))):
            near = numpy.all(numpy.abs(rgb - numpy.array(colour) / 255.0) < 0.08, axis=2)
            self.assertGreater(near.sum(), 30, f"{path}: no {name} drawn")

    def svg(self, path):
        root = ElementTree.parse(path).getroot()
        self.assertEqual(root.tag, SVG + "svg")
        return root

    def moves(self, root, gid):
        """How many separate pieces the line with this id is drawn in (its M commands)."""
        group = root.find(f".//*[@id='{gid}']")
        self.assertIsNotNone(group, gid)
        line = group.findall(SVG + "path")  # the marker shape lies deeper, in <defs>
        self.assertEqual(len(line), 1, gid)
        return len(re.findall(r"M", line[0].get("d")))

    def markers(self, root, gid):
        """How many points of the line with this id carry a marker."""
        return len(root.find(f".//*[@id='{gid}']").findall(f"{SVG}g/{SVG}use"))

    def test_tree_ring_figure_as_png_and_svg(self):
        status, out, err = plot("--format", "png,svg", "-o", self.out, os.path.dirname(self.treering))
        self.assertDrawn(status, err)
        stem = os.path.join(self.out, "Quorvelantix_tree_ring_widths_methuselah_walk.txt")
        self.assertIn(f"wrote {stem}.png (483 windows)", out)
        self.assertPicture(stem + ".png", 1000, 700)
        root = self.svg(stem + ".svg")
        self.assertEqual((root.get("width"), root.get("height")), ("720pt", "504pt"))
        self.assertEqual(self.moves(root, "spectral-exponent-1"), 1)
        self.assertEqual(self.moves(root, "hurst-exponent-1"), 1)
        texts = "".join(root.itertext())
        self.assertIn("tree_ring_widths_methuselah_walk.txt: 483 windows", texts)
        self.assertIsNone(root.find(".//*[@id='non-finite-1-1']"))
        self.assertEqual(sorted(os.listdir(self.out)), [os.path.basename(stem) + ".png", os.path.basename(stem) + ".svg"])

    def test_band_where_the_series_and_answers_are_at_hand(self):
        """The tree-ring folder holds the series and answers.txt above its result folder: the
        rows computed again equal the file, and each exponent gets its band. A result file whose
        rows differ gets none, and the tool says so; --series names a folder that lacks them."""
        status, out, err = plot("--format", "svg", "-o", self.out, self.treering)
        self.assertDrawn(status, err)
        if "no band: " in out and "quorvelantix" in out.split("no band: ")[1]:
            self.skipTest("the Python module is not built here")
        root = self.svg(os.path.join(self.out, "Quorvelantix_tree_ring_widths_methuselah_walk.txt.svg"))
        for gid in ("spectral-band-1", "hurst-band-1"):
            self.assertIsNotNone(root.find(f".//*[@id='{gid}']"), gid)
        self.assertNotIn("no band", out)

        changed = os.path.join(self.work, "treering", "Quorvelantix", "Quorvelantix_changed.dat")
        with open(self.treering, "rb") as f:
            data = f.read()
        with open(changed, "wb") as f:
            f.write(data.replace(b"      0.", b"      1.", 1))
        series = os.path.join(self.work, "treering", "changed")
        shutil.copy(os.path.join(self.work, "treering", "tree_ring_widths_methuselah_walk.txt"), series)
        try:
            status, out, err = plot("--format", "svg", "-o", self.out, changed)
            self.assertDrawn(status, err)
            self.assertIn(f"{changed}: no band: the rows computed again from {series} differ from the result file",
                          out)
            root = self.svg(os.path.join(self.out, "Quorvelantix_changed.svg"))
            self.assertIsNone(root.find(".//*[@id='spectral-band-1']"))
        finally:
            os.remove(changed)
            os.remove(series)
        status, out, err = plot("--format", "svg", "-o", self.out, "--series", self.out, self.treering)
        self.assertDrawn(status, err)
        self.assertIn("no band: ", out)

    def test_non_finite_rows_are_gaps(self):
        with open(self.zeros, "rb") as f:
            data = f.read()
        self.assertIn(b"NaN", data)  # the fixture does what it is meant to
        status, out, err = plot("--format", "svg", "-o", self.out, self.zeros)
        self.assertDrawn(status, err)
        self.assertRegex(out, r"\(\d+ windows, \d+ non-finite")
        root = self.svg(os.path.join(self.out, "Quorvelantix_zeros.svg"))
        self.assertEqual(self.moves(root, "spectral-exponent-1"), 2)
        self.assertEqual(self.moves(root, "hurst-exponent-1"), 2)
        finite = sum(1 for row in data.splitlines() if b"NaN" not in row)
        self.assertEqual(self.markers(root, "spectral-exponent-1"), finite)
        self.assertIsNotNone(root.find(".//*[@id='non-finite-1-1']"))
        self.assertIsNone(root.find(".//*[@id='non-finite-1-2']"))

    def test_infinities_and_unix_line_ends(self):
        # Rows 2 and 4 are non-finite, in two runs; LF endings and a last row without one.
        text = ("{:>15}{:>15}{:>15}{:>10}\n" * 5).format(
            "1.00000    ", "1.50000    ", "0.250000    ", "2", "2.00000    ", "Infinity", "Infinity", "3",
            "3.00000    ", "1.60000    ", "0.300000    ", "4", "4.00000    ", "-Infinity", "NaN", "5",
            "5.00000    ", "1.70000    ", "0.350000    ", "6").rstrip("\n")
        path = os.path.join(self.out, "Quorvelantix_inf.dat")
        with open(path, "w") as f:
            f.write(text)
        status, out, err = plot("--format", "svg", path)
        self.assertDrawn(status, err)
        self.assertIn("5 windows, 2 non-finite", out)
        root = self.svg(os.path.join(self.out, "Quorvelantix_inf.svg"))
        self.assertEqual(self.moves(root, "spectral-exponent-1"), 3)
        self.assertIsNotNone(root.find(".//*[@id='non-finite-1-2']"))

    def test_empty_result_file_gives_a_figure_that_says_so(self):
        self.assertEqual(os.path.getsize(self.short), 0)
        status, out, err = plot("--format", "svg", "-o", self.out, self.short)
        self.assertDrawn(status, err)
        self.assertIn("(0 windows)", out)
        # words in place of the axes: no tick labels, no reference lines
        tool = load_tool()
        fig = tool.draw(tool.load_pyplot(), [tool.read_result_file(self.short)], (1000, 700), None)
        self.assertFalse([ax for ax in fig.axes if ax.axison])
        self.assertIn("no windows: short has no rows, its series being shorter than one window of 64 samples",
                      [t.get_text() for t in fig.texts])

    def test_band_with_the_weighted_estimate_and_the_levels_asked_for(self):
        """The dashed line in the band is the weighted estimate the band belongs to, computed with
        the --levels and --boundary asked for; a choice the module refuses stops the tool."""
        import numpy
        tool = load_tool()
        sys.path[:0] = [os.environ.get("QX_PYTHON_DIR", os.path.join(SOURCE, "build", "python"))]
        try:
            import quorvelantix as qx
        except ImportError:
            self.skipTest("the Python module is not built here")
        samples = qx.read_series(os.path.join(self.work, "treering", "tree_ring_widths_methuselah_walk.txt")).samples
        for argv, choices in (([], {}), (["--levels", "2:5", "--boundary", "exclude"],
                                         {"levels": (2, 5), "boundary": "exclude"})):
            with self.subTest(argv):
                args = tool.parse_args(argv + [self.treering])
                series = tool.read_result_file(self.treering)
                with warnings.catch_warnings():
                    warnings.simplefilter("ignore")
                    self.assertIsNone(tool.add_band(series, None, {k: v for k, v in (("levels", args.levels),
                                                                                    ("boundary", args.boundary)) if v}))
                    r = qx.estimate(samples, 256, 16, t0=-6000, dt=1, **choices)
                fig = tool.draw(tool.load_pyplot(), [series], (1000, 700), None)
                ax_beta, ax_hurst = fig.axes[:2]
                for ax, exponent in ((ax_beta, "spectral"), (ax_hurst, "hurst")):
                    weighted = next(l for l in ax.get_lines() if l.get_gid() == f"{exponent}-weighted-1")
                    numpy.testing.assert_allclose(weighted.get_ydata(), r.weighted(exponent)[0])
                labels = ax_beta.get_legend_handles_labels()[1]
                untrusted = ["window the weighted fit does not trust"] if not r.wls_trusted.all() else []
                self.assertEqual(labels, ["the program's estimate (result file)", "95% interval of the weighted estimate",
                                          "weighted estimate"] + untrusted)
                ax_beta.figure.canvas.draw()
                self.assertGreaterEqual(ax_beta.get_legend().get_window_extent().y0, ax_beta.get_window_extent().y1)
        status, out, err = plot("--format", "svg", "-o", self.out, "--levels", "9,2", self.treering)
        self.assertEqual(status, 1)
        self.assertRegex(err, r"^plot-results: --levels: levels = \(9, 2\)")

    def test_one_figure_for_all_files(self):
        status, out, err = plot("--combined", os.path.join(self.out, "all.png"), "--size", "800x600",
                                self.treering, self.zeros)
        self.assertDrawn(status, err)
        self.assertEqual(os.listdir(self.out), ["all.png"])
        import numpy
        from matplotlib import image
        pixels = image.imread(os.path.join(self.out, "all.png"))
        self.assertEqual(pixels.shape[:2], (600, 800))
        self.assertLess(numpy.all(pixels[:, :, :3] > 0.99, axis=2).mean(), 0.95)

    def test_default_place_is_beside_the_result_file_and_the_shebang_finds_matplotlib(self):
        # Started as a command: `python3` on PATH may lack matplotlib; the tool then uses
        # /usr/bin/python3 itself.
        folder = os.path.join(self.out, "Quorvelantix")
        os.mkdir(folder)
        shutil.copy(self.zeros, folder)
        done = subprocess.run([TOOL, os.path.join(folder, "Quorvelantix_zeros.dat")], capture_output=True,
                              text=True, stdin=subprocess.DEVNULL)
        self.assertDrawn(done.returncode, done.stderr)
        self.assertPicture(os.path.join(folder, "Quorvelantix_zeros.png"), 1000, 700)

    def test_output_folder_that_cannot_be_made(self):
        blocker = os.path.join(self.out, "file")
        open(blocker, "w").close()
        status, out, err = plot("-o", os.path.join(blocker, "sub"), self.zeros)
        self.assertEqual(status, 1)
        self.assertRegex(err, r"^plot-results: .*file/sub: cannot make this folder")
        self.assertNotIn("Traceback", err)


def load_tool():
    """tools/plot-results as a module, for its reading of the table's times."""
    sys.path.insert(0, os.path.dirname(TOOL))
    import qx_bootstrap
    return qx_bootstrap.load_file("plot_results", TOOL)


class DatedFigures(unittest.TestCase):
    """Folders that tools/prepare table wrote: the axis shows the table's times, through times.csv
    where the time marks are sample numbers; the title names the series and the run's answers."""

    WINDOW, SHIFT = 64, 16

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="qx-plot-dated-")
        day, cls.days = datetime.date(1998, 1, 1), []
        while len(cls.days) < 300:  # business days: no weekends, one holiday
            if day.weekday() < 5 and day != datetime.date(1998, 4, 10):
                cls.days.append(day)
            day += datetime.timedelta(days=1)
        cls.months = [datetime.date(1749 + k // 12, k % 12 + 1, 1) for k in range(300)]
        values = [("NA" if k in (150, 151) else f"{(k * 7919) % 101 - 50}.5") for k in range(300)]
        cls.folders = {}
        for name, times, options in (
                ("business", [d.isoformat() for d in cls.days], []),
                ("monthly", [m.strftime("%Y-%m") for m in cls.months], []),
                ("split", [d.isoformat() for d in cls.days], ["--gaps", "split"])):
            table = os.path.join(cls.work, name + ".csv")
            with open(table, "w") as f:
                f.write("when,x\n" + "".join(f"{t},{v}\n" for t, v in zip(times, values if name == "split" else
                                                                          [v.replace("NA", "3") for v in values])))
            out = os.path.join(cls.work, name)
            done = subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "prepare"), "table", table, "--time",
                                   "when", "--column", "x", "--window", str(cls.WINDOW), "--shift", str(cls.SHIFT),
                                   "--out", out, *options], capture_output=True, text=True)
            assert done.returncode == 0, done.stderr
            for folder in [out] if name != "split" else [os.path.join(out, "x.part1"), os.path.join(out, "x.part2")]:
                with open(os.path.join(folder, "answers.txt")) as f:
                    run_program(folder, f.read())
            cls.folders[name] = out

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def result(self, folder):
        return os.path.join(folder, "Quorvelantix", "Quorvelantix_x.txt.dat")

    def test_each_row_stands_at_the_time_of_its_window_end(self):
        tool = load_tool()
        cases = [(self.result(self.folders["business"]), self.days, 0),
                 (self.result(self.folders["monthly"]), self.months, 0),
                 (self.result(os.path.join(self.folders["split"], "x.part2")), self.days, 152)]
        for path, times, first in cases:
            with self.subTest(path):
                series = tool.read_result_file(path)
                self.assertEqual(len(series.when), (300 - first - self.WINDOW) // self.SHIFT + 1)
                for k, when in enumerate(series.when):
                    self.assertEqual(when.date(), times[first + self.WINDOW - 1 + k * self.SHIFT])
                self.assertEqual(series.answers, (self.WINDOW, self.SHIFT, 1))

    def test_figures_show_dates_the_series_and_what_the_lines_mean(self):
        out = tempfile.mkdtemp(dir=self.work)
        status, stdout, err = plot("--format", "svg,png", "-o", out, self.result(self.folders["business"]))
        self.assertEqual(status, 0, err)
        # the texts with their line breaks as spaces (the reference lines' labels take two lines)
        texts = " ".join(" ".join(self.svg_texts(os.path.join(out, "Quorvelantix_x.txt.svg"))).split())
        for expected in ("x.txt (business.csv): 15 windows; window 64, shift 16, trend order 1",
                         "dates of column 'when' of business.csv, at each window's last sample",
                         "Apr", "1999", "white noise (β = 0)", "1/f noise (β = 1)", "random walk (β = 2)",
                         "white noise (H = -0.5)", "random walk (H = 0.5)"):
            self.assertIn(expected, texts)
        # Without prepare.json: the time marks, said to be such.
        bare = shutil.copytree(self.folders["monthly"], os.path.join(out, "bare"))
        os.remove(os.path.join(bare, "prepare.json"))
        status, stdout, err = plot("--format", "svg", "-o", out, self.result(bare))
        self.assertEqual(status, 0, err)
        texts = "".join(self.svg_texts(os.path.join(out, "Quorvelantix_x.txt.svg")))
        self.assertIn("time mark of each window's last sample, Tini + (sample − 1) · Tstep with Tini = -2652, Tstep = 1 "
                      "(no prepare.json)", texts)

    def test_the_parts_of_a_split_are_one_series(self):
        """The parts of one split series: one series, one colour, one legend entry in a figure of
        several series, each part its own line (none across the gap), drawn in time order; the
        parts without windows left out, named in one line."""
        out = tempfile.mkdtemp(dir=self.work)
        split = self.folders["split"]
        parts = [self.result(os.path.join(split, f"x.part{k}")) for k in (2, 1)]  # named out of order
        status, stdout, err = plot("--format", "svg", "--combined", os.path.join(out, "parts"), *parts)
        self.assertEqual(status, 0, err)
        texts = "".join(ElementTree.parse(os.path.join(out, "parts.svg")).getroot().itertext())
        self.assertIn("x.txt (split.csv): 12 windows in 2 parts; window 64, shift 16, trend order 1", texts)

        tool = load_tool()
        plt = tool.load_pyplot()
        short = tool.read_result_file(parts[0])
        short.time, short.beta, short.hurst, short.moments = short.time[:0], short.beta[:0], short.hurst[:0], short.moments[:0]
        group = [tool.read_result_file(self.result(self.folders["business"])), short,
                 *[tool.read_result_file(path) for path in parts]]
        group[-2], group[-1] = group[-1], group[-2]
        short_path = os.path.join(os.path.dirname(split), "x.part3", "Quorvelantix", "Quorvelantix_x.txt.dat")
        short.path = short_path  # an empty third part of the same series
        fig = tool.draw(plt, group, (1000, 700), None)
        ax_beta, _, ax_moments = fig.axes
        first = lambda k: self.days[k + self.WINDOW - 1].isoformat()  # noqa: E731
        self.assertEqual(ax_beta.get_legend_handles_labels()[1], [
            f"x.txt: {first(0)} to {first(14 * self.SHIFT)} (15 windows)",
            f"x.txt: {first(0)} to {first(152 + 5 * self.SHIFT)} (12 windows in 2 parts)"])
        lines = {l.get_gid(): l for l in ax_beta.get_lines() if l.get_gid()}
        self.assertEqual(lines["spectral-exponent-2"].get_color(), lines["spectral-exponent-3"].get_color())
        self.assertNotEqual(lines["spectral-exponent-1"].get_color(), lines["spectral-exponent-2"].get_color())
        gap = (tool.x_values(group[2])[-1], tool.x_values(group[3])[0])  # part1 drawn before part2
        self.assertLess(gap[0], gap[1])
        for gid in ("spectral-exponent-2", "spectral-exponent-3"):
            xs = lines[gid].get_xdata()
            self.assertFalse(min(xs) <= gap[0] and max(xs) >= gap[1], gid)
        self.assertEqual([t.get_text() for t in ax_moments.get_yticklabels()], ["x.txt", "x.txt"])
        self.assertTrue(ax_moments.get_xlabel().endswith("left out, no windows (shorter than one window): x.txt: part 3"))

    def svg_texts(self, path):
        return ElementTree.parse(path).getroot().itertext()


class InputErrors(unittest.TestCase):
    """Files that are not result files: one line per bad file naming the line and what was
    expected, exit status 1, no traceback, nothing drawn. None of this needs matplotlib."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="qx-plot-errors-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def write(self, name, data):
        path = os.path.join(self.work, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def assertRefused(self, args, *expected):
        status, out, err = plot(*args)
        self.assertEqual(status, 1, err)
        self.assertNotIn("Traceback", err)
        for text in expected:
            self.assertIn(text, err)
        self.assertFalse([n for n in os.listdir(self.work) if n.endswith((".png", ".svg"))])
        return err

    def test_rows_that_are_not_result_rows(self):
        bad_field = "{:>15}{:>15}{:>15}{:>10}\r\n"
        cases = [
            ("short row", GOOD + b"    24.2500        1.89131       0.445656        2\r\n",
             "line 3: expected a row of 55 characters (time mark, spectral exponent and Hurst exponent "
             "in fields of 15 characters, vanishing moments in a field of 10), found 50 characters"),
            ("series file", b"1.5\n2.5\n", "line 1: expected a row of 55 characters", ),
            ("word in a number field", GOOD + bad_field.format("28.2500", "abc", "0.5", "2").encode(),
             "line 3: columns 16-30 (spectral exponent): expected a number, NaN, Infinity or -Infinity "
             "right-aligned in 15 characters, found '            abc'"),
            ("blank time mark", bad_field.format("", "1.0", "0.0", "2").encode(),
             "line 1: columns 1-15 (time mark): expected a number"),
            ("lower-case nan", bad_field.format("1.0", "nan", "nan", "2").encode(),
             "line 1: columns 16-30 (spectral exponent)"),
            ("decimal moments", GOOD + bad_field.format("28.2500", "1.0", "0.0", "2.5").encode(),
             "line 3: columns 46-55 (vanishing moments): expected an integer right-aligned in 10 "
             "characters, found '       2.5'"),
            ("not text", GOOD.replace(b"1.66283", b"1.6628\xe9"),
             "line 1: expected a result row of plain text, found byte 0xe9 at column 26"),
        ]
        for label, data, expected in cases:
            with self.subTest(label):
                path = self.write("Quorvelantix_bad.dat", data)
                err = self.assertRefused(["-o", self.work, path], f"plot-results: {path}, {expected}")
                self.assertIn("nothing drawn", err)

    def test_every_bad_file_is_named_and_the_good_ones_are_not_drawn(self):
        good = self.write("Quorvelantix_good.dat", GOOD)
        first = self.write("Quorvelantix_first.dat", b"x\r\n")
        second = self.write("Quorvelantix_second.dat", GOOD + b"\r\n")
        err = self.assertRefused(["-o", self.work, good, first, second],
                                 f"{first}, line 1:", f"{second}, line 3: expected a row of 55 characters")
        self.assertNotIn(good, err)

    def test_files_and_folders_that_cannot_be_read(self):
        empty_folder = os.path.join(self.work, "none")
        os.mkdir(empty_folder)
        self.assertRefused([os.path.join(self.work, "missing.dat")], "missing.dat: cannot read it")
        self.assertRefused([empty_folder], f"{empty_folder}: a folder without result files (*.dat)")

    def test_two_files_that_would_give_the_same_figure(self):
        for folder in ("a", "b"):
            os.mkdir(os.path.join(self.work, folder))
            self.write(os.path.join(folder, "Quorvelantix_x.dat"), GOOD)
        self.assertRefused(["-o", self.work, os.path.join(self.work, "a"), os.path.join(self.work, "b")],
                           "would both be drawn as")

    def test_missing_matplotlib_is_a_message(self):
        # A matplotlib that cannot be imported, and no second try with another interpreter.
        fake = os.path.join(self.work, "fake")
        os.makedirs(os.path.join(fake, "matplotlib"))
        with open(os.path.join(fake, "matplotlib", "__init__.py"), "w") as f:
            f.write("raise ImportError('no matplotlib here')\n")
        env = dict(os.environ, PYTHONPATH=fake, QX_TOOLS_NO_REEXEC="1")
        status, out, err = plot("-o", self.work, self.write("Quorvelantix_good.dat", GOOD), env=env)
        self.assertEqual(status, 1)
        self.assertRegex(err, r"^plot-results: matplotlib is missing for .*: run scripts/install-packages plot")
        self.assertNotIn("Traceback", err)

    def test_bad_options(self):
        good = self.write("Quorvelantix_good.dat", GOOD)
        for args, expected in ((["--format", "pdf", good], "expected png, svg or png,svg"),
                               (["--size", "10x10", good], "expected WIDTHxHEIGHT in pixels"),
                               (["--levels", "2-6", good], "expected auto, J1,J2 (or J1:J2) or J1,last (or J1:)")):
            with self.subTest(args[0]):
                status, out, err = plot(*args)
                self.assertEqual(status, 2)
                self.assertIn(expected, err)
                self.assertNotIn("Traceback", err)

    def test_a_table_prepared_without_time_is_not_said_to_lack_a_time_column(self):
        times = load_tool().table_times.TableTimes("prepare.json", None, "sample", None, 0.0, "/data/prices.csv")
        self.assertEqual(times.describe(), "sample number of prices.csv (prepared without --time: no time column taken)")

    def test_levels_are_passed_in_the_module_s_forms(self):
        tool = load_tool()
        for text, levels in (("auto", "auto"), ("2,6", (2, 6)), ("2:6", (2, 6)), (" 3 , last", (3, None)),
                             ("3:", (3, None)), ("3,", (3, None)), ("9,2", (9, 2))):  # the module judges 9,2
            with self.subTest(text):
                self.assertEqual(tool.parse_args(["--levels", text, "x.dat"]).levels, levels)


if __name__ == "__main__":
    if "DatedFigures" in sys.argv[1:]:
        sys.path[:0] = [os.environ.get("QX_PYTHON_DIR", os.path.join(SOURCE, "build", "python"))]
        try:
            import quorvelantix  # noqa: F401  (tools/prepare needs it)
        except ImportError as e:
            print(f"SKIPPED: the quorvelantix Python module is not built ({e})")
            sys.exit(SKIPPED)
    if "Images" in sys.argv[1:] or "DatedFigures" in sys.argv[1:]:
        try:
            import matplotlib  # noqa: F401
        except ImportError:
            print(f"SKIPPED: matplotlib is not installed for {sys.executable}; scripts/install-packages plot "
                  "installs Debian's python3-matplotlib")
            sys.exit(SKIPPED)
    unittest.main(verbosity=2)
