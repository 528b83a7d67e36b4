#!/usr/bin/env python3
"""Estimate how many table-of-contents entries zeb makes for a set of files.

Used by bench/corpus to check that a benchmark set stays inside zeb's limits
(400 files, 1024 table-of-contents entries) before a zeb binary exists.  It
follows the listing's brace, comment and string tracking and the definition
test closely enough for that purpose; the real check is a zeb run, which
bench/corpus does as well when it finds a binary.

Usage: toc_estimate.py LISTFILE [BASEDIR]
Prints: files bytes lines entries
"""
import os
import sys

PIECE = 255
WORD = set(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_* ")
INSIDE = WORD | set(b"\t\n,")
BLANKS = set(b" \t\n\r")


def source_lines(data):
    for raw in data.split(b"\n"):
        nul = raw.find(b"\0")
        if nul >= 0:
            raw = raw[:nul]
        if len(raw) <= PIECE:
            yield raw
        else:
            for i in range(0, len(raw), PIECE):
                yield raw[i:i + PIECE]


def is_definition(line):
    opened = closed = slash = False
    for c in line:
        if c == 0x28:  # (
            if opened:
                return False
            opened = True
        elif c == 0x29:  # )
            if not opened or closed:
                return False
            closed = True
        elif not opened:
            if c not in WORD and c not in (0x09, 0x0A):
                return False
        elif not closed:
            if c not in INSIDE:
                return False
        else:
            if c in BLANKS:
                continue
            if c == 0x2F and not slash:
                slash = True
            elif c == 0x2A and slash:
                return True
            else:
                return False
    return opened


def count_file(path):
    with open(path, "rb") as f:
        data = f.read()
    lines = list(source_lines(data))
    if data.endswith(b"\n"):
        lines.pop()
    entries = 1
    depth = 0
    in_comment = in_string = False
    for line in lines:
        line = line.rstrip(b" \t\n\v\f\r")
        if depth == 0 and not in_comment and not in_string and is_definition(line):
            entries += 1
        i, n = 0, len(line)
        while i < n:
            if in_comment:
                j = line.find(b"*/", i)
                if j < 0:
                    break
                in_comment = False
                i = j + 2
                continue
            if in_string:
                while i < n:
                    c = line[i]
                    if c == 0x5C:
                        i += 2
                        continue
                    if c == 0x22:
                        in_string = False
                        break
                    i += 1
                i += 1
                continue
            c = line[i]
            if c == 0x22:
                in_string = True
            elif c == 0x27:
                i += 1
            elif c == 0x2F and i + 1 < n and line[i + 1] == 0x2A:
                in_comment = True
                i += 1
            elif c == 0x7B:
                depth += 1
            elif c == 0x7D:
                depth -= 1
                if depth == 0 and i + 1 < n and line[i + 1] == 0x3B:
                    i += 1
            i += 1
    return entries, len(data), len(lines)


def main():
    listfile = sys.argv[1]
    base = sys.argv[2] if len(sys.argv) > 2 else "."
    files = bytes_ = lines = entries = 0
    with open(listfile) as f:
        for name in f:
            name = name.rstrip("\n")
            if not name:
                continue
            e, b, l = count_file(os.path.join(base, name))
            files += 1
            bytes_ += b
            lines += l
            entries += e
    print(files, bytes_, lines, entries)


if __name__ == "__main__":
    main()
