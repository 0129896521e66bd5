#!/usr/bin/env python3
"""Checks the floors of the code against their rule, the table "folder | may include" of
docs/architecture.md: every #include "X/..." in a C++ file (.cpp, .h, .inc) of a folder the table
names, where X is another top folder of the project, must name a folder that its row allows.

    check_layers.py ROOT

Each problem is one line, "FILE, line N: ...", naming the include and what the folder may
include; exit status 1 when there is any, 0 otherwise, 2 for a usage error or a page without the
table. Python 3's standard library only.
"""

import os
import re
import sys

PAGE = "docs/architecture.md"
ROW = re.compile(r"^\|\s*`([a-z_]+)/`\s*\|([^|]*)\|\s*$")
FOLDER = re.compile(r"`([a-z_]+)/`")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')
SOURCE_ENDINGS = (".cpp", ".h", ".inc")


def rule(text):
    """{folder: set of folders it may include} from the table headed "| folder | may include |"."""
    allowed, inside = {}, False
    for line in text.splitlines():
        if re.match(r"^\|\s*folder\s*\|\s*may include\s*\|", line):
            inside = True
            continue
        if inside:
            if line.startswith("|---"):
                continue
            match = ROW.match(line)
            if not match:
                break
            allowed[match.group(1)] = set(FOLDER.findall(match.group(2)))
    return allowed


def problems(root, allowed):
    tops = {name for name in os.listdir(root) if os.path.isdir(os.path.join(root, name))}
    for folder in sorted(allowed):
        for here, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(here, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        used = match.group(1)
                        if used == folder or used not in tops or used in allowed[folder]:
                            continue
                        may = ", ".join(f"{x}/" for x in sorted(allowed[folder])) or "no other folder"
                        yield (f"{os.path.relpath(path, root)}, line {number}: includes {used}/, but {folder}/ "
                               f"may include only {may} ({PAGE})")


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1]
    with open(os.path.join(root, PAGE), encoding="utf-8") as f:
        allowed = rule(f.read())
    if not allowed:
        print(f"{PAGE}: no table headed '| folder | may include |'", file=sys.stderr)
        return 2
    found = list(problems(root, allowed))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
