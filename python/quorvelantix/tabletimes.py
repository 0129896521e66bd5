"""The table's own times of a working folder that tools/prepare table wrote: the time formats it
reads, and from a time mark back to the time of the table.

prepare table records in prepare.json (RECORD_NAME) what its time marks count: sample numbers
("sample"), the table's own numbers ("number"), or days, hours or months from an epoch, less an
origin. Times that are not evenly spaced give sample numbers, and MAP_NAME beside prepare.json
holds "sample,line,time": each sample number (counted from the table's first row of values),
its line in the table and the table's own text of its time. TableTimes.find(folder) reads these
for a working folder (the folder of prepare.json, or one of the parts it names) and
time_of(mark) gives the table's time of a time mark: a datetime for dates, a float for numbers.

Standard library only, and nothing from the compiled part of the package: the tools load this
file by its path in the source tree, and the package's read_results uses it for times=True.
"""

import csv
import datetime
import json
import os
from dataclasses import dataclass

RECORD_NAME = "prepare.json"
MAP_NAME = "times.csv"
DATE_FORMATS = (  # (pattern, unit)
    ("%Y-%m-%d", "day"), ("%Y/%m/%d", "day"), ("%d.%m.%Y", "day"),
    ("%Y-%m-%d %H:%M:%S", "hour"), ("%Y-%m-%d %H:%M", "hour"), ("%Y-%m-%dT%H:%M:%S", "hour"),
    ("%Y-%m-%dT%H:%M", "hour"), ("%Y-%m", "month"), ("%Y/%m", "month"))
EPOCH = datetime.datetime(1970, 1, 1)
UNIT_NAMES = {"day": "days from 1970-01-01", "hour": "hours from 1970-01-01 00:00", "month": "months from 1970-01",
              "number": "the table's own numbers", "sample": "sample number"}
EPOCHS = {"day": "1970-01-01", "hour": "1970-01-01 00:00", "month": "1970-01"}
DATE_UNITS = ("day", "hour", "month")


def parse_date(text):
    """(datetime, unit) of a date in one of DATE_FORMATS; None for anything else."""
    for pattern, unit in DATE_FORMATS:
        try:
            return datetime.datetime.strptime(text, pattern), unit
        except ValueError:
            continue
    return None


def month_start(count):
    """The first moment of the month `count` months from 1970-01."""
    return datetime.datetime(1970 + count // 12, count % 12 + 1, 1)


def read_map(path):
    """{sample number: (table line, the table's text of its time)} of a map file; ValueError naming
    the file and line for a line that is not "sample,line,time"."""
    mapped = {}
    with open(path, newline="") as f:
        for number, row in enumerate(csv.reader(f), start=1):
            if number == 1 and row == ["sample", "line", "time"]:
                continue
            if len(row) != 3 or not row[0].isdigit() or not row[1].isdigit():
                raise ValueError(f"{path}, line {number}: expected a sample number, a table line and a time, "
                                 f"found {','.join(row)!r}")
            mapped[int(row[0])] = (int(row[1]), row[2])
    return mapped


@dataclass
class TableTimes:
    """What the time marks of a prepared folder count, and the map where there is one."""
    record: str           # the prepare.json read
    column: str | None    # the table's time column; None: the table had none
    marks: str            # what the marks count: "sample", "number", "day", "hour" or "month"
    times: str | None     # the kind of the table's times: "number", "day", "hour", "month"; None: no column
    origin: float         # subtracted from the times to give the marks (--time-origin)
    source: str           # the table
    mapped: dict | None = None  # sample number -> (line, text), where the marks are sample numbers

    @classmethod
    def find(cls, folder):
        """The TableTimes of a working folder: from its own prepare.json, or from that of the
        folder above when that names it (a part of a split); None where there is none, or where
        prepare.json does not say what its marks count (one written before it did)."""
        folder = os.path.abspath(folder)
        for place in (folder, os.path.dirname(folder)):
            path = os.path.join(place, RECORD_NAME)
            try:
                with open(path) as f:
                    record = json.load(f)
            except (OSError, ValueError):
                continue
            named = [os.path.normpath(os.path.join(place, entry.get("folder", "")))
                     for entry in record.get("folders", [])]
            if place != folder and folder not in named:
                continue
            return cls.of_record(path, record)
        return None

    @classmethod
    def of_record(cls, path, record):
        time = record.get("time") or {}
        if time.get("kind") not in UNIT_NAMES:
            return None
        found = cls(path, time.get("column"), time["kind"], time.get("table_times"),
                    float(time.get("origin") or 0), str(record.get("source", "")))
        if time.get("map"):
            found.mapped = read_map(os.path.join(os.path.dirname(path), time["map"]))
        return found

    @property
    def dates(self):
        """Whether the table's times are dates (so time_of gives datetimes)."""
        return self.times in DATE_UNITS

    def describe(self):
        """What the time axis shows, for its label."""
        table = os.path.basename(self.source)
        if self.column is None:
            return f"sample number of {table} (prepared without --time: no time column taken)"
        if self.dates:
            return f"dates of column {self.column!r} of {table}"
        return f"column {self.column!r} of {table} (the table's own numbers)"

    def time_of(self, mark):
        """The table's time of a time mark: a datetime for dates, a float otherwise. KeyError for a
        sample number that the map does not hold."""
        if self.mapped is not None:
            text = self.mapped[round(mark)][1]
            parsed = parse_date(text)
            return parsed[0] if parsed else float(text)
        value = mark + self.origin
        if self.marks == "day":
            return EPOCH + datetime.timedelta(days=round(value))
        if self.marks == "hour":
            return EPOCH + datetime.timedelta(hours=value)
        if self.marks == "month":
            return month_start(round(value))
        return value

    def line_of(self, mark):
        """The table line of a time mark that is a sample number of the map (None without a map)."""
        return self.mapped[round(mark)][0] if self.mapped is not None else None
