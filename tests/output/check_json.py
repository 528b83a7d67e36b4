#!/usr/bin/env python3
"""Checks one document of zeb --json.

    check_json.py SCHEMA DOCUMENT [SOURCES]

Validates the document against the schema (python3-jsonschema), checks that
every index points into its list, and prints the figures the graphs of the
same run must show, one per line:

    definitions N        nodes of --dot
    call_pairs N         edges of --dot: distinct (caller, callee) definition pairs
    files N              nodes of --dot-modules: the files with a use between
                         two of them
    module_uses N        edges of --dot-modules: the uses between two files

With SOURCES, the directory the files' names are read from, every call is
checked against the source text: its name stands on its line, followed by a
"(" (blanks and comments allowed between); every reference names a
definition.

Exit status 0 when the document is good, 1 when it is not, 77 (with a line
"SKIPPED: ...") when python3-jsonschema is missing.
"""
import json
import sys

try:
    import jsonschema
except ImportError:
    print("SKIPPED: python3-jsonschema is not installed (Debian package: python3-jsonschema)")
    sys.exit(77)


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    sys.exit(1)


def check_sources(directory, files, definitions, calls, modern):
    """Each call's name stands on its line with a "(" after it; each
    reference is a definition's name on its line (in the default mode in
    any letter case, as names are linked there)."""
    import os
    import re
    texts = {}
    checked = {"call": 0, "reference": 0}
    for caller, callee, file, line, kind, *candidates in calls:
        entry = files[file]
        raw = bytes.fromhex(entry["name_bytes"]) if "name_bytes" in entry else entry["name"].encode()
        path = os.path.join(directory.encode(), raw)
        if path not in texts:
            texts[path] = open(path, "rb").read().decode("utf-8", "replace")
        text = texts[path]
        name = definitions[callee]["name"] if isinstance(callee, int) else callee
        if kind == "reference" and not isinstance(callee, int) and not candidates:
            fail(f"a reference to {name}, which is no definition")
        lines = text.split("\n")
        rest = "\n".join(lines[line - 1:])
        # the name as a whole word on its line; for a call, "(" after it
        # with blanks, line ends and comments between
        after = r"(?:\s|/\*(?:[^*]|\*+[^*/])*\*+/|//[^\n]*\n)*\(" if kind == "call" else ""
        found = any(m.start() < len(lines[line - 1])
                    for m in re.finditer(r"(?<![\w$])" + re.escape(name) + r"(?![\w$])" + after, rest,
                                           re.S if modern else re.S | re.I))
        if not found:
            fail(f"{files[file]['name']}:{line}: no {kind} of {name} there")
        checked[kind] += 1
    print("checked", checked["call"], "calls and", checked["reference"], "references against the sources",
          file=sys.stderr)


def main():
    schema_path, document_path = sys.argv[1], sys.argv[2]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    try:
        with open(document_path, encoding="utf-8", errors="strict") as f:
            document = json.load(f)
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        fail(f"{document_path}: not a JSON document in UTF-8: {e}")
    validator = jsonschema.Draft202012Validator(schema)
    errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
    if errors:
        for e in errors[:10]:
            print(f"  at {'/'.join(str(p) for p in e.path)}: {e.message}", file=sys.stderr)
        fail(f"{document_path} does not follow {schema_path}")

    files, definitions = document["files"], document["definitions"]
    calls, modules = document["calls"], document["modules"]

    def check_index(value, size, what):
        if not 0 <= value < size:
            fail(f"{what} {value} is no index (0..{size - 1})")

    for d in definitions:
        check_index(d["file"], len(files), "definition file")
    pairs = set()
    for caller, callee, file, _line, *_kind in calls:
        check_index(file, len(files), "call file")
        if caller is not None:
            check_index(caller, len(definitions), "caller")
        if isinstance(callee, int):
            check_index(callee, len(definitions), "callee")
            if caller is not None:
                pairs.add((caller, callee))
    if len(modules) != len(files):
        fail(f"{len(modules)} module entries for {len(files)} files")
    uses = 0
    related = set()
    for i, m in enumerate(modules):
        if m["file"] != i:
            fail(f"module entry {i} is of file {m['file']}")
        for u in m["uses"] + m["used_by"]:
            check_index(u, len(files), "module")
        for u in m["uses"]:
            if u != i:
                uses += 1
                related |= {i, u}
    if len(sys.argv) > 3:
        check_sources(sys.argv[3], files, definitions, calls, document["zeb"]["mode"] == "modern")

    # In the default mode a call resolves as the maps link it: the module
    # relations are exactly the files of the calls and of the definitions
    # they lead to.
    if document["zeb"]["mode"] == "default":
        linked = {(file, definitions[callee]["file"])
                  for _caller, callee, file, _line, *_kind in calls if isinstance(callee, int)}
        listed = {(m["file"], u) for m in modules for u in m["uses"]}
        if linked != listed:
            fail(f"the calls give the module uses {sorted(linked)}, the modules {sorted(listed)}")
        used_by = {(u, m["file"]) for m in modules for u in m["used_by"]}
        if used_by != listed:
            fail("used_by is not the reverse of uses")

    print("definitions", len(definitions))
    print("call_pairs", len(pairs))
    print("files", len(related))
    print("module_uses", uses)


main()
