"""tools/split-batch round trips: split a list, run every part with the built program, gather, and
compare byte for byte with one run of the whole list; and the lists and states it refuses.

QX_BINARY names the built program, QX_SOURCE_DIR the repository. Python 3 standard library.
"""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("QX_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))))
PROGRAM = os.path.abspath(os.environ.get("QX_BINARY", os.path.join(SOURCE, "build", "driver", "quorvelantix")))
TOOL = os.path.join(SOURCE, "tools", "split-batch")
SLURM_SCRIPT = os.path.join(SOURCE, "tools", "slurm", "quorvelantix-array.sbatch")
ANSWERS = b"64\n16\n0.5, 0.25\n2\n"

# The list of the fixture, as lines (bytes, without their LF). Entries with blanks around the name,
# repeats, a CR LF line, a line longer than 256 characters whose name ends before the cut, a name
# with a blank inside, a series shorter than the window, one with NaN rows, and a missing file.
LIST = [b"walk", b"   noise", b"zeros  ", b"short", b"fbm_h05.txt", b"my series.txt", b"walk",
        b"ghost.txt", b" noise\r", b"tail" + b" " * 300 + b"ignored beyond column 256"]


def split_batch(*args, cwd=None):
    done = subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True, cwd=cwd,
                          stdin=subprocess.DEVNULL)
    return done.returncode, done.stdout, done.stderr


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def make_source(folder, lines):
    """A working directory with the fixture's series, answers.txt and a list of the given lines."""
    os.makedirs(folder)
    state = 12345

    def noise():
        nonlocal state
        state = (state * 1103515245 + 12345) % 2 ** 31
        return state / 2 ** 31 - 0.5

    level = 0.0
    walk = []
    for _ in range(400):
        level += noise()
        walk.append(level)
    write(os.path.join(folder, "walk"), "".join(f"{v:.6f}\n" for v in walk).encode())
    write(os.path.join(folder, "noise"), "".join(f"{noise():.6f}\n" for _ in range(300)).encode())
    write(os.path.join(folder, "zeros"), ("".join(f"{noise():.4f}\n" for _ in range(100)) + "0\n" * 100
                                          + "".join(f"{noise():.4f}\n" for _ in range(100))).encode())
    write(os.path.join(folder, "short"), b"1\n2\n3\n")
    write(os.path.join(folder, "my series.txt"), "".join(f"{abs(noise()) ** 0.5:.5f}\n" for _ in range(200)).encode())
    write(os.path.join(folder, "tail"), "".join(f"{i % 17}\n" for i in range(150)).encode())
    shutil.copy(os.path.join(SOURCE, "examples", "fbm", "fbm_h05.txt"), folder)
    write(os.path.join(folder, "list"), b"".join(line + b"\n" for line in lines))
    write(os.path.join(folder, "answers.txt"), ANSWERS)
    return folder


def single_run(folder):
    with open(os.path.join(folder, "answers.txt"), "rb") as answers:
        subprocess.run([PROGRAM], cwd=folder, stdin=answers, stdout=subprocess.DEVNULL, check=True)
    return os.path.join(folder, "Quorvelantix")


def run_by_hand(part):
    with open(os.path.join(part, "answers.txt"), "rb") as answers:
        subprocess.run([PROGRAM], cwd=part, stdin=answers, stdout=subprocess.DEVNULL, check=True)


class RoundTrips(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="qx-split-")
        cls.reference = single_run(make_source(os.path.join(cls.work, "single"), LIST))
        names = sorted(os.listdir(cls.reference))
        # The fixture covers what it should: 8 result files, one empty, one with NaN rows.
        assert len(names) == 8 and "Quorvelantix_tail.dat" in names, names
        with open(os.path.join(cls.reference, "Quorvelantix_zeros.dat"), "rb") as f:
            assert b"NaN" in f.read()
        assert os.path.getsize(os.path.join(cls.reference, "Quorvelantix_short.dat")) == 0

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.here = tempfile.mkdtemp(dir=self.work)

    def assertSameResults(self, gathered):
        expected = sorted(os.listdir(self.reference))
        self.assertEqual(sorted(os.listdir(gathered)), expected)
        match, mismatch, errors = filecmp.cmpfiles(self.reference, gathered, expected, shallow=False)
        self.assertEqual((mismatch, errors), ([], []))

    def split(self, parts, lines=LIST, *extra):
        # The fixture holds a series shorter than the window and a missing file on purpose: the
        # check refuses them (see test_check_refuses_what_a_run_loses), --force splits them.
        source = make_source(os.path.join(self.here, "source"), lines)
        batch = os.path.join(self.here, "batch")
        status, out, err = split_batch("split", "--from", source, "--parts", str(parts), "--force", *extra, batch)
        self.assertEqual((status, err), (0, ""))
        with open(os.path.join(batch, "parts")) as f:
            folders = f.read().split()
        self.assertEqual(len(folders), parts)
        return source, batch, folders, out

    def gather(self, batch):
        into = os.path.join(self.here, "gathered")
        status, out, err = split_batch("gather", batch, "--into", into)
        self.assertEqual((status, err), (0, ""))
        self.assertIn("gathered 8 result files", out)
        return os.path.join(into, "Quorvelantix")

    def test_split_run_gather_equals_one_run(self):
        # One part, fewer parts than entries, and more parts than entries (empty lists).
        for parts in (1, 3, 12):
            with self.subTest(parts=parts):
                self.here = tempfile.mkdtemp(dir=self.work)
                source, batch, folders, out = self.split(parts)
                for k in range(1, parts + 1):
                    status, out, err = split_batch("run", batch, str(k), "--program", PROGRAM)
                    self.assertEqual((status, err), (0, ""))
                    self.assertRegex(out, rf"^{folders[k - 1]}: \d+ entr(y|ies), exit status 0\n$")
                self.assertSameResults(self.gather(batch))

    def test_parts_keep_list_order_lines_and_repeats_together(self):
        source, batch, folders, out = self.split(4)
        self.assertIn("lines 1, 7 name the same series: kept together in one part", out)
        self.assertIn("lines 2, 9 name the same series", out)
        self.assertIn("line 8: 'ghost.txt' does not exist", out)
        seen = []
        for folder in folders:
            part = os.path.join(batch, folder)
            with open(os.path.join(part, "list"), "rb") as f:
                lines = f.read().split(b"\n")[:-1]
            numbers = [LIST.index(line) for line in lines]
            self.assertEqual(numbers, sorted(numbers), f"{folder} is not in list order")
            seen.extend(lines)
            for line in lines:
                name = line.rstrip(b"\r")[:256].strip(b" ").decode()
                link = os.path.join(part, name)
                if name == "ghost.txt":
                    self.assertFalse(os.path.lexists(link))
                else:
                    self.assertEqual(os.readlink(link), os.path.join(source, name))
            with open(os.path.join(part, "answers.txt"), "rb") as f:
                self.assertEqual(f.read(), ANSWERS)
            texts = [line.rstrip(b"\r").strip(b" ") for line in lines]
            for repeated in (b"walk", b"noise"):
                self.assertIn(texts.count(repeated), (0, 2))
        self.assertEqual(sorted(seen), sorted(LIST))

    def test_parts_run_by_hand_through_slurm_script_and_parallel(self):
        source, batch, folders, _ = self.split(3)
        run_by_hand(os.path.join(batch, folders[0]))  # no exit-status file: the results decide
        env = dict(os.environ, SLURM_SUBMIT_DIR=SOURCE, SLURM_ARRAY_TASK_ID="2")
        done = subprocess.run(["bash", SLURM_SCRIPT, batch, PROGRAM], env=env, cwd=self.here,
                              capture_output=True, text=True, stdin=subprocess.DEVNULL)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        self.assertTrue(done.stdout.startswith(f"{folders[1]}: "))
        run_by_hand(os.path.join(batch, folders[2]))
        self.assertSameResults(self.gather(batch))

        if shutil.which("parallel") is None:
            self.skipTest("GNU parallel is not installed (Debian's parallel): its round trip is not run")
        self.here = tempfile.mkdtemp(dir=self.work)
        source, batch, folders, _ = self.split(3)
        done = subprocess.run(["parallel", "-j", "3", sys.executable, TOOL, "run", "--threads", "1", batch, "{}",
                               "--program", PROGRAM, "::::", os.path.join(batch, "parts")],
                              capture_output=True, text=True, stdin=subprocess.DEVNULL)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertSameResults(self.gather(batch))

    def test_each_job_gives_the_program_the_cpus_it_was_allotted(self):
        # A stand-in program that records the QX_THREADS it was started with.
        seen = os.path.join(self.here, "seen-threads")
        stand_in = os.path.join(self.here, "stand-in")
        with open(stand_in, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s" "${{QX_THREADS-unset}}" > "{seen}"\n')
        os.chmod(stand_in, 0o755)
        _, batch, _, _ = self.split(2)
        outer = {k: v for k, v in os.environ.items() if k not in ("QX_THREADS", "SLURM_CPUS_PER_TASK")}
        slurm = dict(outer, SLURM_SUBMIT_DIR=SOURCE, SLURM_ARRAY_TASK_ID="1")
        cases = [  # (command, environment, QX_THREADS the program sees)
            ([sys.executable, TOOL, "run", batch, "1", "--program", stand_in, "--threads", "1"], outer, "1"),
            ([sys.executable, TOOL, "run", batch, "1", "--program", stand_in, "--threads", "6"], outer, "6"),
            ([sys.executable, TOOL, "run", batch, "1", "--program", stand_in], dict(outer, QX_THREADS="5"), "5"),
            ([sys.executable, TOOL, "run", batch, "1", "--program", stand_in], outer, "unset"),
            (["bash", SLURM_SCRIPT, batch, stand_in], dict(slurm, SLURM_CPUS_PER_TASK="3"), "3"),
            (["bash", SLURM_SCRIPT, batch, stand_in], slurm, "1"),
        ]
        for command, env, threads in cases:
            with self.subTest(command=command[2:], threads=threads):
                done = subprocess.run(command, env=env, cwd=self.here, capture_output=True, text=True,
                                      stdin=subprocess.DEVNULL)
                self.assertEqual(done.returncode, 0, done.stderr)
                with open(seen) as f:
                    self.assertEqual(f.read(), threads)
        for wrong in ("0", "two", "-1"):
            status, _, err = split_batch("run", batch, "1", "--program", stand_in, "--threads", wrong)
            self.assertEqual(status, 2)
            self.assertIn(f"'{wrong}' is not a whole number from 1 up", err)

    def test_blank_entries_are_refused_or_left_out(self):
        with_blanks = LIST[:3] + [b"", b"   "] + LIST[3:] + [b""]
        source = make_source(os.path.join(self.here, "refused"), with_blanks)
        batch = os.path.join(self.here, "refused-batch")
        status, out, err = split_batch("split", "--from", source, "--parts", "2", batch)
        self.assertEqual(status, 1)
        self.assertIn("lines 4, 5, 13: an empty or all-blank entry names no file; the program would stop "
                      "there to ask for a name on the console. Remove those lines, or give --skip-blank", err)
        self.assertFalse(os.path.exists(batch))

        source, batch, folders, out = self.split(2, with_blanks, "--skip-blank")
        self.assertIn("left out: empty or all-blank entries on lines 4, 5, 13", out)
        for k in (1, 2):
            self.assertEqual(split_batch("run", batch, str(k), "--program", PROGRAM)[0], 0)
        self.assertSameResults(self.gather(batch))

    def test_gather_into_the_working_directory_that_was_split(self):
        source, batch, folders, _ = self.split(2)
        for folder in folders:
            self.assertEqual(split_batch("run", batch, folder, "--program", PROGRAM)[0], 0)
        status, out, err = split_batch("gather", batch)
        self.assertEqual((status, err), (0, ""))
        self.assertSameResults(os.path.join(source, "Quorvelantix"))


class Refusals(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="qx-split-refusals-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def test_lists_that_cannot_be_split(self):
        cases = [
            ([b"walk", b"data/x"], "line 2: the entry names 'data/x': its result would be written to "
                                   "Quorvelantix/Quorvelantix_data/x.dat, in a folder the program does not make"),
            ([b"  list"], "line 1: the entry names 'list', which is one of a part folder's own files"),
            ([b"walk", b"sub"], "line 2: the entry names 'sub', a folder and not a series file"),
        ]
        for lines, expected in cases:
            with self.subTest(expected[:30]):
                source = make_source(os.path.join(self.work, "source"), lines)
                os.mkdir(os.path.join(source, "sub"))
                batch = os.path.join(self.work, "batch")
                status, out, err = split_batch("split", "--from", source, "--parts", "2", batch)
                self.assertEqual(status, 1)
                self.assertIn(expected, err)
                self.assertIn("nothing split", err)
                self.assertFalse(os.path.exists(batch))
                shutil.rmtree(source)

    def test_check_refuses_what_a_run_loses(self):
        source = make_source(os.path.join(self.work, "source"), LIST)
        batch = os.path.join(self.work, "batch")
        status, out, err = split_batch("split", "--from", source, "--parts", "2", batch)
        self.assertEqual(status, 1)
        self.assertIn("split-batch: short: 3 samples, fewer than the window of 64: its result file is empty\n", err)
        self.assertIn("split-batch: list, line 8: 'ghost.txt' does not exist: the program creates it empty and "
                      "writes an empty result file\n", err)
        self.assertIn("2 problems that the program would not report (tools/prepare check tells the same): nothing "
                      "split. Give --force to split anyway", err)
        self.assertFalse(os.path.exists(batch))

    def test_answers_and_batch_folder(self):
        source = make_source(os.path.join(self.work, "source"), [b"walk"])
        taken = os.path.join(self.work, "taken")
        os.mkdir(taken)
        write(os.path.join(taken, "x"), b"")
        cases = (  # answers, what the refusal says
            (b"64\n16\n", "answers: ends before \"Tini, Tstep\" is answered (expected two numbers, the step above "
                          "zero, on a line of its own): the program ends the run with diagnostic 24"),
            (b"64\nsixteen\n16\n0.5, 0.25\n2\n", "answers, line 2: the window shift: expected a whole number, found "
                                                   "'sixteen': the program asks again and reads the next line"),
            (b"64\n16\n0.5, 0\n0.5, 0.25\n2\n", "answers, line 3: \"Tini, Tstep\": expected two numbers, the step "
                                                "above zero, found a step not above zero: the program asks again"),
            (b"64\n128\n0.5, 0.25\n2\n", "answers, line 2: shift 128 is outside its bounds: the program takes 64"),
        )
        for k, (answers, expected) in enumerate(cases):
            with self.subTest(expected):
                path = os.path.join(self.work, "answers")
                write(path, answers)
                status, out, err = split_batch("split", "--from", source, "--parts", "2", "--answers", path,
                                               os.path.join(self.work, f"a{k}"))
                self.assertEqual(status, 1)
                self.assertIn("expected the four answers of the dialogue", err)
                self.assertIn(expected, err)
                self.assertFalse(os.path.exists(os.path.join(self.work, f"a{k}")))
        for args, expected in (
                (["--answers", os.path.join(self.work, "none"), os.path.join(self.work, "b2")], "cannot read the answers"),
                ([taken], "exists and is not an empty folder")):
            with self.subTest(expected):
                status, out, err = split_batch("split", "--from", source, "--parts", "2", *args)
                self.assertEqual(status, 1)
                self.assertIn(expected, err)
                self.assertNotIn("Traceback", err)

    def test_gather_waits_for_every_part(self):
        source = make_source(os.path.join(self.work, "source"), LIST)
        batch = os.path.join(self.work, "batch")
        self.assertEqual(split_batch("split", "--from", source, "--parts", "3", "--force", batch)[0], 0)
        into = os.path.join(self.work, "into")
        status, out, err = split_batch("gather", batch, "--into", into)
        self.assertEqual(status, 1)
        self.assertRegex(err, r"part-001: no result file for line \d+ '")
        self.assertIn("nothing gathered", err)
        self.assertFalse(os.path.exists(into))

        for k in (1, 2, 3):
            self.assertEqual(split_batch("run", batch, str(k), "--program", PROGRAM)[0], 0)
        # A part whose run failed, and one that never finished: their results are not taken.
        write(os.path.join(batch, "part-002", "exit-status"), b"24\n")
        write(os.path.join(batch, "part-003", "exit-status"), b"running\n")
        status, out, err = split_batch("gather", batch, "--into", into)
        self.assertEqual(status, 1)
        self.assertIn("part-002: its run ended with exit status 24", err)
        self.assertIn("part-003: its run has not finished", err)
        self.assertFalse(os.path.exists(into))

        for args, expected in ((["run", batch, "4", "--program", PROGRAM], "part 4 does not exist"),
                               (["run", batch, "1", "--program", os.path.join(self.work, "none")], "no such program"),
                               (["gather", source], "is " + source + " a folder made by split-batch split?")):
            with self.subTest(expected):
                status, out, err = split_batch(*args)
                self.assertEqual(status, 1)
                self.assertIn(expected, err)


if __name__ == "__main__":
    unittest.main(verbosity=2)
