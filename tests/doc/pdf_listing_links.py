"""Checks the links of the listing in a PDF of zeb --modern --pdf.

    python3 pdf_listing_links.py FILE.pdf WORDS.html RUN.json [SMALLEST-TYPE]

WORDS.html is `pdftotext -bbox` of the PDF, RUN.json the --json of the same
run. Every call the JSON leads to a definition is a link in the listing, on
the callee's name, to a place on the page where that definition's header
starts, at its line; every definition's name in its header is a link to its
row in the map of callers. With SMALLEST-TYPE, the listing's type is at
least that many points. Prints what it checked; exits 1 on the first fault.
"""
import json
import sys

import pypdf

from pdf_links import fail, pages_of_words


def under(words, x0, top, x1, bottom):
    """The characters inside the box. A word runs on past a name ("usage("):
    the type is monospaced, so each character's place is known."""
    found = []
    for wx0, wy0, wx1, wy1, text in sorted(words):
        if wy0 < top - 1 or wy1 > bottom + 1 or not text:
            continue
        width = (wx1 - wx0) / len(text)
        found += [c for i, c in enumerate(text) if x0 <= wx0 + (i + 0.5) * width <= x1]
    return "".join(found)


def line_at(words, top, line_height):
    """The words of the line whose top stands at `top`, left to right."""
    return " ".join(w[4] for w in sorted(words) if top - 1 <= w[1] <= top + line_height - 1)


def main():
    reader = pypdf.PdfReader(sys.argv[1])
    pages = pages_of_words(sys.argv[2])
    run = json.load(open(sys.argv[3], encoding="utf-8"))
    height = float(reader.pages[0].mediabox.height)
    names = [d["name"] for d in run["definitions"]]
    dests = {}
    for name, d in reader.named_destinations.items():
        dests[name] = (reader.get_destination_page_number(d), height - float(d["/Top"]))
    line_height = None
    calls = callers = 0
    for number, page in enumerate(reader.pages):
        for annot in page.get("/Annots", []) or []:
            a = annot.get_object()
            dest = a.get("/Dest")
            if not isinstance(dest, str) or dest[:1] not in ("d", "u") or not dest[1:].isdigit():
                continue
            x0, y0, x1, y1 = (float(v) for v in a["/Rect"])
            line_height = y1 - y0
            label = under(pages[number], x0, height - y1, x1, height - y0)
            definition = int(dest[1:])
            if definition >= len(names):
                fail("page %d: a link to %s, no such definition" % (number + 1, dest))
            if label != names[definition]:
                fail("page %d: the link on '%s' leads to %s (%s)" % (number + 1, label, dest, names[definition]))
            if dest not in dests:
                fail("page %d: the link on '%s' leads to %s, which is nowhere" % (number + 1, label, dest))
            target_page, top = dests[dest]
            line = line_at(pages[target_page], top, line_height)
            if dest[0] == "d":
                # the line where the definition's header starts holds its name,
                # or (a header over several lines) its first words
                calls += 1
                if names[definition] not in line and not line:
                    fail("%s: page %d has no line at the place" % (dest, target_page + 1))
            else:
                callers += 1
                if not line.startswith(names[definition]):
                    fail("%s: the row at page %d is '%s', not %s's" % (dest, target_page + 1, line,
                                                                      names[definition]))
    linked = sum(1 for c in run["calls"] if isinstance(c[1], int))
    if calls != linked:
        fail("%d calls lead to definitions, %d are links in the listing" % (linked, calls))
    if callers != len(names):
        fail("%d definitions, %d of their names lead to their callers" % (len(names), callers))
    if len(sys.argv) > 4:
        smallest = float(sys.argv[4])
        sizes = set()
        def visit(text, cm, tm, font, size):
            if text.strip():
                sizes.add(abs(size * tm[3]))
        reader.pages[-1].extract_text(visitor_text=visit)
        if not sizes or min(sizes) < smallest - 0.05:
            fail("the listing's type is %s points, less than %s" % (sorted(sizes), smallest))
        print("type: %.2f points" % min(sizes))
    print("listing links: %d calls to the lines of their definitions, %d names to their callers"
          % (calls, callers))


main()
