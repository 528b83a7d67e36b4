#!/usr/bin/env python3
"""How many of ctags' function definitions zeb's table of contents lists.

    toc_share.py CTAGS_TAGS ZEB_JSON

CTAGS_TAGS is a tags file of universal-ctags (name, TAB, file, TAB, ...),
ZEB_JSON the document of zeb --json.  Definitions are matched by file and
name, each pair counted once (ctags gives one pair per branch of an #if;
the table of contents one entry).  Prints one line:

    CTAGS_PAIRS ZEB_PAIRS FOUND SHARE_PERCENT

The JSON is read as a stream (python3-ijson), since on a whole kernel it
holds millions of calls: only "files" and "definitions" are kept, and the
reading stops once both are complete.
"""
import os
import sys

import ijson


def norm(path):
    return os.path.normpath(path)


def ctags_pairs(path):
    pairs = set()
    with open(path, "rb") as f:
        for raw in f:
            line = raw.decode("utf-8", "surrogateescape")
            if line.startswith("!_TAG_"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) >= 2:
                pairs.add((norm(fields[1]), fields[0]))
    return pairs


def zeb_pairs(path):
    files, defs = [], []
    done = set()
    current = None
    with open(path, "rb") as f:
        for prefix, event, value in ijson.parse(f):
            if prefix == "files.item" and event == "string":
                files.append(value)
            elif prefix == "files.item" and event == "start_map":
                files.append(None)
            elif prefix in ("files.item.name", "files.item.path") and event == "string":
                files[-1] = value
            elif prefix == "definitions.item" and event == "start_map":
                current = {}
            elif prefix in ("definitions.item.name", "definitions.item.file") and current is not None:
                current[prefix.rsplit(".", 1)[1]] = value
            elif prefix == "definitions.item" and event == "end_map":
                defs.append(current)
                current = None
            elif prefix in ("files", "definitions") and event == "end_array":
                done.add(prefix)
                if len(done) == 2:
                    break
    pairs = set()
    for d in defs:
        where = d.get("file")
        if isinstance(where, str):
            name = where
        else:
            name = files[int(where)]
        if name is not None and "name" in d:
            pairs.add((norm(name), d["name"]))
    return pairs


def main():
    theirs = ctags_pairs(sys.argv[1])
    ours = zeb_pairs(sys.argv[2])
    found = len(theirs & ours)
    share = 100.0 * found / len(theirs) if theirs else 0.0
    print("%d %d %d %.2f" % (len(theirs), len(ours), found, share))


if __name__ == "__main__":
    main()
