#!/usr/bin/env python3
"""Compares the links of a site (--html) with the JSON of the same run.

    html_links.py SITE_DIR RUN.json

Every call that the JSON leads to a definition must be a link, on its line
of its file's page, to that definition's line; and no page may link a call
that the JSON does not. Each definition's name must link to its entry in
the page's panel. Prints the counts compared."""
import collections
import html.parser
import json
import os
import re
import sys


class Page(html.parser.HTMLParser):
    """The links of a page's listing, by the line that holds them."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.in_code = False
        self.line = 0
        self.calls = []        # (line, href)
        self.definitions = []  # (line, href)
        self.panel = set()     # ids of the panel's entries

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "pre" and a.get("class") == "code":
            self.in_code = True
        elif tag == "section" and a.get("class") == "def":
            self.panel.add(a["id"])
        elif tag == "a" and self.in_code:
            if "id" in a:
                self.line = int(a["id"][1:])
            elif a.get("class") == "df":
                self.definitions.append((self.line, a["href"]))
            else:
                self.calls.append((self.line, a["href"]))

    def handle_endtag(self, tag):
        if tag == "pre":
            self.in_code = False


def main():
    site, run = sys.argv[1], json.load(open(sys.argv[2], encoding="utf-8"))
    # the pages of the modules, in order: the first entries of the search index
    index = open(os.path.join(site, "search-index.js"), encoding="utf-8").read()
    entries = json.loads(index[index.index("(") + 1:index.rindex(")")])
    files = run["files"]
    pages = [e[1] for e in entries[:len(files)]]
    assert all(e[2] == "file" for e in entries[:len(files)]), "the index does not begin with the files"
    assert all(p.startswith("src/") and "/" not in p[4:] for p in pages), pages
    page_of = {p[4:]: m for m, p in enumerate(pages)}
    defs = run["definitions"]

    want = collections.Counter()
    for caller, callee, f, line, *_kind in run["calls"]:
        if isinstance(callee, int):
            d = defs[callee]
            want[(f, line, d["file"], d["line"])] += 1
    got = collections.Counter()
    bad = []
    for m, page in enumerate(pages):
        p = Page()
        p.feed(open(os.path.join(site, page), encoding="utf-8").read())
        for line, href in p.calls:
            target, _, anchor = href.partition("#")
            tm = m if target == "" else page_of.get(target)
            if tm is None or not re.fullmatch(r"L\d+", anchor):
                bad.append((page, line, href))
                continue
            got[(m, line, tm, int(anchor[1:]))] += 1
        mine = [d for d in defs if d["file"] == m]
        named = {href for _, href in p.definitions}
        for line, href in p.definitions:
            if href[1:] not in p.panel:
                bad.append((page, line, href))
        if files[m]["listed"] and not files[m]["stdin"] and len(named) != len(mine):
            print(f"{page}: {len(mine)} definitions, {len(named)} names linked", file=sys.stderr)
            return 1
    if bad:
        print("links that lead nowhere:", bad[:10], file=sys.stderr)
        return 1
    if got != want:
        print("calls linked in the JSON, not on the site:", list((want - got).items())[:10], file=sys.stderr)
        print("links on the site, not in the JSON:", list((got - want).items())[:10], file=sys.stderr)
        return 1
    print(f"calls linked: {sum(got.values())}, definitions: {len(defs)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
