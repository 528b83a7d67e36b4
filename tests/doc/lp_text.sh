# The lp command of the README for printers that take no plain text: the
# print system's text filter, with those options, keeps every page of the
# document on one sheet, 132 columns and 62 lines of them included.
. "$(dirname "$0")/lib.sh"

filter=${TEXTTOPDF:-/usr/lib/cups/filter/texttopdf}
[ -x "$filter" ] || skip "no CUPS text filter at $filter (Debian package: cups-filters)"
need pdfinfo poppler-utils

line=$(grep -m 1 '^lp -o landscape ' "$SRC/README.md") || fail "the README shows no 'lp -o landscape' command"
options=$(echo "$line" | sed 's/^lp //; s/ [^ ]*$//; s/-o //g')
echo "lp options: $options"

# full_page_document FILE PAGES: PAGES pages of 62 lines of 132
# characters each, a form feed after each page.
full_page_document() {
    awk -v pages="$2" 'BEGIN {
        for (p = 1; p <= pages; p++) {
            for (l = 1; l <= 62; l++) {
                s = sprintf("page %d line %02d ", p, l)
                while (length(s) < 132) s = s "x"
                print s
            }
            printf "\f"
        }
    }' > "$1"
}

sheets() {
    "$filter" 1 user doc 1 "$options" "$1" > "$WORK/out.pdf" 2> "$WORK/filter.err" ||
        fail "$filter: $(tail -3 "$WORK/filter.err")"
    pdfinfo "$WORK/out.pdf" | awk '/^Pages:/ { print $2 }'
}

full_page_document "$WORK/full.txt" 3
[ "$(sheets "$WORK/full.txt")" = 3 ] || fail "three full pages of 62 lines and 132 columns do not give three sheets"

copy_examples "$WORK"
(cd "$WORK/examples" && "$ZEB" -hheader.txt -@files.lst > ../examples.txt 2> /dev/null) ||
    fail "zeb on the examples: status $?"
expected=$(count_pages "$WORK/examples.txt")
got=$(sheets "$WORK/examples.txt")
[ "$got" = "$expected" ] || fail "lp's text filter gives $got sheets for the $expected pages of the document"
echo "lp text recipe: $got sheets for $expected pages"
