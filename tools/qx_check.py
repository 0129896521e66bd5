"""What a run of the program will do with a working directory, found before the run: the check
of tools/prepare check, tools/prepare table and tools/split-batch split, and its report.

check_folder(folder, answers) reads `list` and every series file with the program's own readers
(read_series, read_answers of the quorvelantix module) and reports, per list entry, the samples
the program will analyse and every way in which data would be lost or changed without a word
from the program: a read that stops early, a missing file (the program creates it empty), a
blank entry (the program asks for a name on the console), a name with a folder in it (the run
ends with diagnostic 602), CR-only line ends, empty lines inside a series (later time marks
shift), lines with more than one value or none; with the answers, a series shorter than the
window, the windows and the samples left at the end, and time marks that the result field's 6
significant digits cannot show. A Report is `ok` only when nothing would be lost or changed
silently; its lines() and as_json() are the report as the tools print it.

The program's rules (list width, window count, time mark, result path) come from the module's
compiled core; importing this file loads the module (qx_bootstrap.load(): ModuleMissing when it
is not built).
"""

from __future__ import annotations

import os
import re
from dataclasses import dataclass, field

import qx_bootstrap

qx = qx_bootstrap.load()  # first: under another interpreter it runs the tool again with Debian's

import numpy as np  # noqa: E402

layout = qx.layout

ENTRY_WIDTH = qx.LIST_ENTRY_WIDTH  # the first characters of a list line, blanks around dropped
END_MARK = layout.END_MARK
TIME_FIELD = layout.FIELDS[0].last - layout.FIELDS[0].first  # the time mark's field in a result row

QUESTIONS = {1: ("the window length", "a whole number"),
             2: ("the window shift", "a whole number"),
             3: ("\"Tini, Tstep\"", "two numbers, the step above zero"),
             4: ("the trend order", "a whole number")}
BLANKS = b" \t"


# ---------------------------------------------------------------------------------------------
# The list, read as the program reads it


def list_records(data: bytes):
    """The raw lines of a list file as the program counts them: split at LF, a CR before the LF
    dropped, a last line without LF included, and nothing from a line holding only byte 26 on.
    Pairs of (raw line, line without its CR)."""
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    records = []
    for raw in lines:
        text = raw[:-1] if raw.endswith(b"\r") else raw
        if text == END_MARK:
            break
        records.append((raw, text))
    return records


def entry_name(text: bytes) -> bytes:
    """The file name the program opens for an entry, which is also NAME in its result file name:
    the first ENTRY_WIDTH characters without the blanks around them."""
    return text[:ENTRY_WIDTH].strip(b" ")


def result_path(name: bytes) -> bytes:
    """Where the program writes the result file of an entry, relative to the working directory."""
    return qx.result_path(b"", name)


# ---------------------------------------------------------------------------------------------
# The report


@dataclass
class Problem:
    kind: str
    text: str


@dataclass
class Entry:
    line: int
    name: str
    path: str
    samples: int | None = None
    windows: int | None = None
    left: int | None = None
    problems: list = field(default_factory=list)
    notes: list = field(default_factory=list)

    def headline(self):
        if self.samples is None:
            return f"list, line {self.line}: {self.name!r}"
        text = f"list, line {self.line}: {self.name}: {self.samples} samples"
        if self.windows == 0:
            text += ", no window"
        elif self.windows is not None:
            text += (f", {self.windows} window{'' if self.windows == 1 else 's'}, "
                     f"{self.left} sample{'' if self.left == 1 else 's'} left at the end")
        return text


@dataclass
class Report:
    folder: str
    answers: dict | None = None
    entries: list = field(default_factory=list)
    problems: list = field(default_factory=list)   # of the list and the answers
    notes: list = field(default_factory=list)

    def all_problems(self):
        return self.problems + [p for e in self.entries for p in e.problems]

    @property
    def ok(self):
        return not self.all_problems()

    def summary(self):
        problems = self.all_problems()
        if not problems:
            return "check: nothing lost: " + counted_text(*self.counts())
        kinds = []
        for p in problems:
            if p.kind not in kinds:
                kinds.append(p.kind)
        return (f"check: {len(problems)} problem{'' if len(problems) == 1 else 's'} ({', '.join(kinds)}): "
                "data would be lost or changed silently")

    def counts(self):
        """(entries, samples, windows) of the folder; windows None without answers."""
        samples = sum(e.samples or 0 for e in self.entries)
        windows = sum(e.windows or 0 for e in self.entries) if self.answers else None
        return len(self.entries), samples, windows

    def lines(self):
        out = [f"  {p.text}" for p in self.problems] + [f"  note: {n}" for n in self.notes]
        for e in self.entries:
            out.append(e.headline())
            out.extend(f"  {p.text}" for p in e.problems)
            out.extend(f"  note: {n}" for n in e.notes)
        out.append(self.summary())
        return out

    def as_json(self):
        def problems(items):
            return [{"kind": p.kind, "text": p.text} for p in items]
        return {"folder": self.folder, "ok": self.ok, "summary": self.summary(), "answers": self.answers,
                "problems": problems(self.problems), "notes": self.notes,
                "entries": [{"line": e.line, "name": e.name, "path": e.path, "samples": e.samples,
                             "windows": e.windows, "left": e.left, "problems": problems(e.problems),
                             "notes": e.notes} for e in self.entries]}


def counted_text(entries, samples, windows):
    """'N entries, S samples, W windows' (no windows where they are None)."""
    return (f"{entries} entr{'y' if entries == 1 else 'ies'}, {samples} samples"
            + ("" if windows is None else f", {windows} windows"))


def whole_summary(folders, reports):
    """The last line of a check of several folders (the parts of a split): nothing lost in all of
    them, with the counts of the whole, or which of them have problems."""
    bad = [os.path.basename(os.path.normpath(f)) for f, r in zip(folders, reports) if not r.ok]
    if bad:
        return (f"check: {len(bad)} of {len(reports)} parts with problems ({', '.join(bad)}): data would be lost "
                "or changed silently")
    counts = [r.counts() for r in reports]
    windows = None if any(c[2] is None for c in counts) else sum(c[2] for c in counts)
    return f"check: nothing lost in {len(reports)} parts: " + counted_text(
        sum(c[0] for c in counts), sum(c[1] for c in counts), windows)


def _shown(data: bytes) -> str:
    text = data.decode("utf-8", "backslashreplace")
    return repr(text if len(text) <= 40 else text[:37] + "...")


def _lost(count):
    return "the line after it is lost" if count == 1 else f"the {count} lines after it are lost"


def _line_ranges(numbers):
    """'5', '5, 9' or '5, 9, 12 and 4 more'."""
    numbers = list(numbers)
    shown = ", ".join(map(str, numbers[:3]))
    return shown + (f" and {len(numbers) - 3} more" if len(numbers) > 3 else "")


def field_text(value: float) -> str:
    """A time mark as the result field shows it (the program's own formatting), without blanks."""
    return qx.format_rows(np.array([value], np.float32), np.zeros(1, np.float32), np.zeros(1, np.float32),
                       np.zeros(1, np.int32))[:TIME_FIELD].strip()


def field_loses(value: float) -> bool:
    """Whether the result field's 6 significant digits show another float than this one."""
    if not np.isfinite(np.float32(value)):
        return False
    return np.float32(float(field_text(value))) != np.float32(value)


# ---------------------------------------------------------------------------------------------
# Series files


def _program_lines(data: bytes):
    """The lines of a file as the reader meets them (LF ends a line, a CR before it is dropped)."""
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return [line[:-1] if line.endswith(b"\r") else line for line in lines]


def _check_series(entry: Entry, shown: str, data: bytes, series):
    entry.samples = len(series.samples)
    if re.search(rb"\r(?!\n)", data):
        cr_lines = data.count(b"\r") - data.count(b"\r\n")
        entry.problems.append(Problem(
            "CR-only line ends",
            f"{shown}: lines end in CR alone ({cr_lines} of them): the program reads the file as "
            f"{series.line_count} line{'' if series.line_count == 1 else 's'} and finds {entry.samples} "
            f"sample{'' if entry.samples == 1 else 's'}; save it with LF or CR LF line ends"))
    lines = _program_lines(data)
    read = lines if series.complete else lines[:series.stop_line - 1]
    lost_after = series.line_count - series.stop_line if not series.complete else 0
    if series.reason == "not a number":
        text = (f"{shown}, line {series.stop_line}: {_shown(series.stop_text)} is not a number: the program "
                f"stops reading there, after {entry.samples} sample{'' if entry.samples == 1 else 's'}")
        if any(line.strip(BLANKS) for line in lines[series.stop_line:]):
            entry.problems.append(Problem("read stops early", text + f"; {_lost(lost_after)}"))
        else:
            entry.notes.append(text + " (the last line with text)")
    elif series.reason == "end mark":
        entry.problems.append(Problem(
            "read stops early",
            f"{shown}, line {series.stop_line}: an end mark (byte 26): the program stops reading there, after "
            f"{entry.samples} sample{'' if entry.samples == 1 else 's'}; {_lost(lost_after)}"))
    elif series.reason == "sample limit":
        entry.problems.append(Problem(
            "read stops early", f"{shown}: the program reads no more than {entry.samples} samples; the rest is lost"))

    filled = [i for i, line in enumerate(read) if line.strip(BLANKS)]
    last_value = filled[-1] if filled else -1
    empty = [i + 1 for i, line in enumerate(read[:last_value]) if not line.strip(BLANKS)]
    if empty:
        entry.problems.append(Problem(
            "empty lines inside a series",
            f"{shown}, line{'s' if len(empty) > 1 else ''} {_line_ranges(empty)}: empty line"
            f"{'s' if len(empty) > 1 else ''} inside the series: the program passes over "
            f"{'them' if len(empty) > 1 else 'it'}, so every later sample takes the time mark of the one before"))
    several = []
    for i, line in enumerate(read):
        values = [t for t in re.split(rb"[ \t,]+", line.split(b"/")[0].strip(BLANKS + b",")) if t]
        if len(values) > 1:
            several.append(i + 1)
    if several:
        first = read[several[0] - 1]
        entry.problems.append(Problem(
            "lines with more than one value",
            f"{shown}, line{'s' if len(several) > 1 else ''} {_line_ranges(several)}: more than one value on a "
            f"line ({_shown(first)} first): the program takes the first value of a line only"))
    if len(series.no_value_lines):
        numbers = [int(n) for n in series.no_value_lines]
        entry.problems.append(Problem(
            "lines without a value",
            f"{shown}, line{'s' if len(numbers) > 1 else ''} {_line_ranges(numbers)}: "
            f"{_shown(lines[numbers[0] - 1])} gives no value: the program takes no value of its own "
            "for that sample (it keeps what its storage held there)"))


def _check_windows(entry: Entry, shown: str, answers: dict):
    n, window, shift = entry.samples, answers["window"], answers["shift"]
    entry.windows = qx.window_count(n, window, shift)
    if entry.windows == 0:
        entry.left = n
        entry.problems.append(Problem(
            "series shorter than the window",
            f"{shown}: {n} samples, fewer than the window of {window}: its result file is empty"))
        return
    last_sample = window + (entry.windows - 1) * shift  # the last window's last sample
    entry.left = n - last_sample
    last = qx.time_mark(last_sample, answers["tini"], answers["tstep"])
    if field_loses(last):
        entry.problems.append(Problem(
            "time marks lose precision",
            f"{shown}: the last time mark {last:.9g} shows as {field_text(last)} in the result field's 6 "
            "significant digits; shift Tini (prepare table --time-origin) or take a larger time unit"))


# ---------------------------------------------------------------------------------------------
# Answers


def _line_at(data: bytes, offset: int):
    """The 1-based number and the text of the first line with text at or after `offset`."""
    number = data.count(b"\n", 0, offset) + 1
    for line in data[offset:].split(b"\n"):
        if line.rstrip(b"\r").strip(BLANKS):
            return number, line.rstrip(b"\r")
        number += 1
    return number, b""


def check_answers(path: str, report: Report):
    """Reads the answers as the dialogue does; fills report.answers and its problems."""
    shown = os.path.basename(path)
    with open(path, "rb") as f:
        data = f.read()
    a = qx.read_answers(path)
    stops = list(a.at[1:]) + [a.end_offset]
    for k, (question, start) in enumerate(zip(a.questions, a.at)):
        asked_again = k + 1 < len(a.questions) and a.questions[k + 1] == question
        if asked_again:
            number, text = _line_at(data, start)
            what, expected = QUESTIONS[question]
            found = "a step not above zero" if question == 3 and re.search(rb"[0-9]", text) else _shown(text)
            report.problems.append(Problem(
                "bad answer", f"{shown}, line {number}: {what}: expected {expected}, found {found}: "
                "the program asks again and reads the next line"))
    if a.ended:
        what, expected = QUESTIONS[a.questions[-1]]
        report.problems.append(Problem(
            "answers missing", f"{shown}: ends before {what} is answered (expected {expected}, on a line of its own): "
            "the program ends the run with diagnostic 24"))
        return
    if a.window > qx.WINDOW_MAX:  # no analysis buffer of a power of two at or above it (estimator/estimator_setup)
        number = _line_at(data, a.at[max(k for k, q in enumerate(a.questions) if q == 1)])[0]
        report.problems.append(Problem(
            "window too long", f"{shown}, line {number}: window {a.window} is above {qx.WINDOW_MAX}: the program "
            "ends the run with diagnostic 179 after the dialogue, before any series"))
        return
    report.answers = {"path": path, "window": a.window, "shift": a.shift, "tini": a.t0, "tstep": a.dt,
                      "order": a.order}
    accepted = {}
    for k, (question, start) in enumerate(zip(a.questions, a.at)):
        accepted[question] = _line_at(data, start)
    for question, value, name in ((1, a.window, "window"), (2, a.shift, "shift"), (4, a.order, "trend order")):
        number, text = accepted[question]
        given = re.match(rb"\s*([+-]?\d+)\s*(?:[ ,/]|$)", text)
        if given and int(given.group(1)) != value:
            report.problems.append(Problem(
                "answer changed", f"{shown}, line {number}: {name} {int(given.group(1))} is outside its bounds: "
                f"the program takes {value}"))
    for value, name in ((a.t0, "Tini"), (a.dt, "Tstep")):
        if field_loses(value):
            report.problems.append(Problem(
                "time marks lose precision",
                f"{shown}, line {accepted[3][0]}: {name} {value:.9g} shows as {field_text(value)} in the result "
                "field's 6 significant digits; shift Tini (prepare table --time-origin) or take a larger time unit"))


# ---------------------------------------------------------------------------------------------


def check_folder(folder: str, answers: str | None = None) -> Report:
    """The report on a working directory: its list, each entry's series and, when `answers` names a
    file, the four answers (None: no answers, so no window counts)."""
    report = Report(os.path.abspath(folder))
    if answers is not None:
        try:
            check_answers(answers, report)
        except FileNotFoundError:
            report.problems.append(Problem("answers missing", f"{answers}: no such file of answers"))
    list_path = os.path.join(folder, "list")
    if not os.path.isfile(list_path):
        report.problems.append(Problem(
            "no list", f"{list_path}: no list: the program says that it is absent and stops"))
        return report
    with open(list_path, "rb") as f:
        data = f.read()
    if re.search(rb"\r(?!\n)", data):
        report.problems.append(Problem(
            "CR-only line ends", "list: lines end in CR alone: the program reads the list as one line and takes "
            "it whole as one file name; save it with LF or CR LF line ends"))
    for number, (_, text) in enumerate(list_records(data), start=1):
        name = entry_name(text)
        shown_name = os.fsdecode(name)
        entry = Entry(number, shown_name, os.path.join(folder, shown_name))
        report.entries.append(entry)
        if not name:
            entry.problems.append(Problem(
                "blank entry", f"list, line {number}: a blank entry: the program stops there to ask for a file "
                "name on the console (without a terminal the run ends with diagnostic 24)"))
            continue
        if b"/" in name:
            entry.problems.append(Problem(
                "folder in a name", f"list, line {number}: {shown_name!r} names a file in a folder: its result "
                f"would go to {os.fsdecode(result_path(name))}, in a folder the program does not "
                "make, and the run ends there with diagnostic 602"))
            continue
        if os.path.isdir(entry.path):
            entry.problems.append(Problem(
                "not a file", f"list, line {number}: {shown_name!r} is a folder: the run ends there with "
                "diagnostic 600"))
            continue
        try:
            series = qx.read_series(entry.path)
        except FileNotFoundError:
            entry.samples = 0
            entry.problems.append(Problem(
                "missing file", f"list, line {number}: {shown_name!r} does not exist: the program creates it "
                "empty and writes an empty result file"))
            continue
        except OSError as e:
            entry.problems.append(Problem("unreadable file", f"{shown_name}: {e}"))
            continue
        with open(entry.path, "rb") as f:
            content = f.read()
        _check_series(entry, shown_name, content, series)
        if report.answers:
            _check_windows(entry, shown_name, report.answers)
    if answers is None:
        report.notes.append("no answers file: give one (answers.txt in the folder, or --answers FILE) to "
                            "count the windows and check the time marks")
    return report
