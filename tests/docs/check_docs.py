#!/usr/bin/env python3
"""Checks the project's Markdown pages: README.md, docs/*.md and the README.md of each top folder.

    check_docs.py links ROOT     every relative link and image path resolves: the file or folder
                                 exists, and a #anchor names a heading (or an id) of that page;
                                 and README.md links to every page of docs/
    check_docs.py shared ROOT    no passage of six or more non-blank lines stands in two pages:
                                 each fact has one page, the others link to it
    check_docs.py headings ROOT  no heading names a commit: a heading says what its section is
                                 about, and a commit it compares with is named in the text

Each problem is one line, "PAGE, line N: ...", naming the link or the passage; exit status 1
when there is any, 0 otherwise, 2 for a usage error. Python 3's standard library only.
"""

import os
import re
import sys
import urllib.parse

SHARED_LINES = 6  # a passage this long, standing in two pages, is a fact in two places
# A commit's hash, abbreviated or whole: 7 to 40 hexadecimal digits, at least one of them 0-9.
COMMIT = re.compile(r"\b(?=[0-9a-f]*[0-9])[0-9a-f]{7,40}\b")

FENCE = re.compile(r"^\s{0,3}(```|~~~)")
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
INLINE_CODE = re.compile(r"(`+)(.*?)\1")
# [text](target "title") and ![alt](target); the text may hold one level of brackets.
INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE_DEFINITION = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s.*)?$")
HTML_ID = re.compile(r"<a\s+(?:id|name)=\"([^\"]+)\"")
HTML_SOURCE = re.compile(r"<(?:img|a)\s[^>]*(?:src|href)=\"([^\"]+)\"")


def pages(root):
    """The pages checked, as paths relative to root, in a fixed order."""
    found = []
    if os.path.isfile(os.path.join(root, "README.md")):
        found.append("README.md")
    docs = os.path.join(root, "docs")
    if os.path.isdir(docs):
        found += sorted("docs/" + name for name in os.listdir(docs) if name.endswith(".md"))
    for name in sorted(os.listdir(root)):
        if name.startswith((".", "build")) or name in ("docs", "example-run"):
            continue
        if os.path.isfile(os.path.join(root, name, "README.md")):
            found.append(name + "/README.md")
    return found


def prose_lines(text):
    """(line number, line) of the lines outside fenced code blocks."""
    fence = None
    for number, line in enumerate(text.splitlines(), 1):
        match = FENCE.match(line)
        if match:
            if fence is None:
                fence = match.group(1)
            elif match.group(1) == fence:
                fence = None
            continue
        if fence is None and not line.startswith("    "):
            yield number, line


def slug(heading):
    """The anchor a heading gets: its text without formatting, lower case, punctuation dropped,
    blanks as hyphens."""
    text = INLINE_CODE.sub(lambda m: m.group(2), heading)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"<[^>]+>", "", text).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(text):
    """Every anchor of a page: its headings' (repeats numbered -1, -2, ...) and its HTML ids."""
    found, seen = set(), {}
    for _, line in prose_lines(text):
        match = HEADING.match(line)
        if match:
            base = slug(match.group(2))
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else f"{base}-{count}")
        found.update(HTML_ID.findall(line))
    return found


def links(text):
    """(line number, target) of every link, image and reference definition outside code."""
    for number, line in prose_lines(text):
        match = REFERENCE_DEFINITION.match(line)
        if match:
            yield number, match.group(1)
            continue
        line = INLINE_CODE.sub("", line)
        for target in INLINE_LINK.findall(line) + HTML_SOURCE.findall(line):
            yield number, target


def broken_links(root, page, text, anchors_of):
    """Lines 'PAGE, line N: ...' for the links of a page that do not resolve."""
    problems = []
    folder = os.path.dirname(page)
    for number, target in links(text):
        if not target or re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target) or target.startswith("//"):
            continue  # a URL with a scheme: not a file of the repository
        path, _, anchor = urllib.parse.unquote(target).partition("#")
        where = f"{page}, line {number}: link '{target}'"
        linked = os.path.normpath(os.path.join(folder, path)) if path else page
        full = os.path.join(root, linked)
        if path.startswith("/"):
            problems.append(f"{where}: a path from the root of the file system; links are relative")
            continue
        if not os.path.exists(full):
            problems.append(f"{where}: no file or folder {linked}")
            continue
        if anchor and linked.endswith(".md") and os.path.isfile(full):
            if anchor not in anchors_of(linked):
                problems.append(f"{where}: {linked} has no heading with the anchor '#{anchor}'")
    return problems


def shared_passages(root, names, texts):
    """Lines 'PAGE, line N: ...' for each passage of SHARED_LINES non-blank lines that stands in
    two pages (once per pair of pages, at the first place they share)."""
    windows = {}  # the text of SHARED_LINES lines -> (page, first line number)
    reported, problems = set(), []
    for page in names:
        lines = [(n, " ".join(l.split())) for n, l in enumerate(texts[page].splitlines(), 1)
                 if l.strip()]
        for i in range(len(lines) - SHARED_LINES + 1):
            key = "\n".join(text for _, text in lines[i:i + SHARED_LINES])
            first = lines[i][0]
            other = windows.setdefault(key, (page, first))
            if other[0] != page and (other[0], page) not in reported:
                reported.add((other[0], page))
                problems.append(f"{page}, line {first}: the {SHARED_LINES} lines from here stand again"
                                f" in {other[0]} from line {other[1]}, beginning"
                                f" '{lines[i][1][:60]}': keep the passage in one page and link to it")
    return problems


def commit_headings(page, text):
    """Lines 'PAGE, line N: ...' for the headings of a page that hold a commit's hash."""
    problems = []
    for number, line in prose_lines(text):
        match = HEADING.match(line)
        if match and COMMIT.search(match.group(2)):
            problems.append(f"{page}, line {number}: the heading '{match.group(2)}' names the commit "
                            f"{COMMIT.search(match.group(2)).group(0)}: say what the section is about")
    return problems


def unlisted_pages(names, texts):
    """Lines for the pages of docs/ that README.md does not link to."""
    if "README.md" not in texts:
        return []
    linked = {os.path.normpath(target.partition("#")[0]) for _, target in links(texts["README.md"])}
    return [f"README.md: no link to {page}: the README's table of contents lists every page of docs/"
            for page in names if page.startswith("docs/") and page not in linked]


def main(argv):
    if len(argv) != 3 or argv[1] not in ("links", "shared", "headings") or not os.path.isdir(argv[2]):
        print("usage: check_docs.py links|shared|headings ROOT", file=sys.stderr)
        return 2
    check, root = argv[1], argv[2]
    names = pages(root)
    texts = {}
    for page in names:
        with open(os.path.join(root, page), encoding="utf-8") as f:
            texts[page] = f.read()
    cache = {}

    def anchors_of(page):
        if page not in cache:
            text = texts.get(page)
            if text is None:
                with open(os.path.join(root, page), encoding="utf-8") as f:
                    text = f.read()
            cache[page] = anchors(text)
        return cache[page]

    if check == "links":
        problems = [p for page in names for p in broken_links(root, page, texts[page], anchors_of)]
        problems += unlisted_pages(names, texts)
    elif check == "shared":
        problems = shared_passages(root, names, texts)
    else:
        problems = [p for page in names for p in commit_headings(page, texts[page])]
    for problem in problems:
        print(problem)
    what = {"links": "broken links", "shared": "passages in two pages", "headings": "headings naming a commit"}[check]
    print(f"docs {check}: {len(names)} pages, {len(problems)} {what}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
