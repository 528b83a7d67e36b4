"""Checks the outline and the links of a PDF made by zeb --pdf.

    python3 pdf_links.py FILE.pdf WORDS.html

WORDS.html is `pdftotext -bbox` of the same PDF: the words of every page
with their boxes. Every link must stand on a name and point at the page
that holds it: a module name at the module's first page (whose heading
begins with the name), a table-of-contents entry at the page holding that
header, a function name of the maps at a page holding the name and its
"(". Every function in the outline points at a page holding its header.
Prints what it checked; exits 1 on the first fault.
"""
import re
import sys
import xml.etree.ElementTree as ET

import pypdf


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    sys.exit(1)


def pages_of_words(path):
    text = open(path, encoding="utf-8").read()
    text = re.sub(r"<!DOCTYPE[^>]*>", "", text)
    text = text.replace(' xmlns="http://www.w3.org/1999/xhtml"', "")
    root = ET.fromstring(text)
    pages = []
    for page in root.iter("page"):
        words = [(float(w.get("xMin")), float(w.get("yMin")), float(w.get("xMax")),
                  float(w.get("yMax")), w.text or "") for w in page.iter("word")]
        pages.append(words)
    return pages


def lines_of(words):
    """The page's words joined into lines, top to bottom."""
    rows = {}
    for x0, y0, x1, y1, w in words:
        rows.setdefault(round(y0, 1), []).append((x0, w))
    return [" ".join(w for _, w in sorted(r)) for _, r in sorted(rows.items())]


def main():
    reader = pypdf.PdfReader(sys.argv[1])
    pages = pages_of_words(sys.argv[2])
    texts = [lines_of(p) for p in pages]
    joined = ["\n".join(t) for t in texts]
    # without blanks: pdftotext may cut a word where its type changes
    flat = [j.replace(" ", "") for j in joined]
    dests = reader.named_destinations
    height = float(reader.pages[0].mediabox.height)
    kinds = {"module": 0, "header": 0, "function": 0}
    for number, page in enumerate(reader.pages):
        for annot in page.get("/Annots", []) or []:
            a = annot.get_object()
            # (the listing's links to lines and rows: pdf_listing_links.py)
            if not str(a.get("/Dest", "")).startswith("p"):
                continue
            x0, y0, x1, y1 = (float(v) for v in a["/Rect"])
            top, bottom = height - y1, height - y0
            under = [w for w in pages[number]
                     if w[0] >= x0 - 1 and w[2] <= x1 + 1 and w[1] >= top - 1 and w[3] <= bottom + 1]
            label = " ".join(w[4] for w in sorted(under))
            # (the maps of --modern mark a static "*", a use of several "?",
            # and name a file "[...]" where names are shared)
            label = re.sub(r"[*?]( |$)", r"\1", re.sub(r" \[[^]]*\]", "", label))
            if not label:
                fail("page %d: a link over no text at %s" % (number + 1, a["/Rect"]))
            target = reader.get_destination_page_number(dests[a["/Dest"]])
            lines = texts[target]
            with_page = re.fullmatch(r"(\w+) \(\d+\)", label)
            if lines and lines[0].startswith(label) and "Module:" not in label:
                kinds["module"] += 1
            elif with_page:
                # a function of --modern's maps, with the page of its
                # definition (whose header may start at the foot of the page)
                here = flat[target] + (flat[target + 1] if target + 1 < len(flat) else "")
                if with_page.group(1) + "(" not in here:
                    fail("page %d: the link on '%s' points at page %d, which does not define it"
                         % (number + 1, label, target + 1))
                kinds["function"] += 1
            elif "(" in label:
                # the whole header, or (where -d -n overprints its start) its name and "("
                name = re.search(r"(\w+)\s*\(", label)
                # (a header over several lines may start at the foot of the page)
                here = flat[target] + (flat[target + 1] if target + 1 < len(flat) else "")
                if (label.replace(" ", "") not in flat[target] and
                        not (name and name.group(1) + "(" in here)):
                    fail("page %d: the link on '%s' points at page %d, which does not hold it"
                         % (number + 1, label, target + 1))
                kinds["header"] += 1
            else:
                if not re.search(re.escape(label) + r"\w*\(", flat[target]):
                    fail("page %d: the link on '%s' points at page %d, which does not define it"
                         % (number + 1, label, target + 1))
                kinds["function"] += 1

    def walk(items, depth, parents):
        count = 0
        for item in items:
            if isinstance(item, list):
                count += walk(item, depth + 1, parents)
                continue
            target = reader.get_destination_page_number(item)
            here = flat[target] + (flat[target + 1] if target + 1 < len(flat) else "")
            if depth == 2 and item.title + "(" not in here:
                fail("outline: '%s' points at page %d, which does not define it"
                     % (item.title, target + 1))
            if depth == 1 and not texts[target][0].startswith(item.title[:19]):
                fail("outline: module '%s' points at page %d" % (item.title, target + 1))
            count += 1
        return count

    top = [i.title for i in reader.outline if not isinstance(i, list)]
    want = ["Table of Contents", "Module Interaction Map", "Procedure Cross Reference Map",
            "Listing"]
    if top != want:
        fail("the outline's top entries are %s" % top)
    entries = walk(reader.outline, 0, [])
    print("links: %(module)d module names, %(header)d headers, %(function)d function names" % kinds)
    print("outline: %d entries" % entries)
    if min(kinds.values()) == 0:
        fail("a kind of link is missing: %s" % kinds)


if __name__ == "__main__":
    main()
