# The way from the document to PDF: doc/zeb2pdf on the bundled examples
# gives one PDF page for every page of the document, the first one is the
# table of contents, and every PDF page holds the text of its page.
. "$(dirname "$0")/lib.sh"

need enscript enscript
need ps2pdf ghostscript
need pdfinfo poppler-utils
need pdftotext poppler-utils

# The page count of the document itself, on documents made by hand.
printf 'one\ftwo\f' > "$WORK/p2"; [ "$(count_pages "$WORK/p2")" = 2 ] || fail "count_pages p2"
printf 'one\f\ftwo' > "$WORK/p3"; [ "$(count_pages "$WORK/p3")" = 3 ] || fail "count_pages p3"
printf 'one\n' > "$WORK/p1"; [ "$(count_pages "$WORK/p1")" = 1 ] || fail "count_pages p1"

copy_examples "$WORK"
(cd "$WORK/examples" &&
 SOURCE_DATE_EPOCH=0 "$ZEB" -hheader.txt -@files.lst > ../examples.txt 2> ../stderr) ||
    fail "zeb on the examples: status $? ($(cat "$WORK/stderr"))"
no_spool_left "$WORK/examples"

doc=$WORK/examples.txt
expected=$(count_pages "$doc")
# A table of contents page, four map pages (with header text every map
# starts a page of its own) and at least one page for each of four files.
[ "$expected" -ge 9 ] || fail "the document has only $expected pages"

sh "$SRC/doc/zeb2pdf" "$doc" "$WORK/examples.pdf" || fail "zeb2pdf: status $?"
pages=$(pdfinfo "$WORK/examples.pdf" | awk '/^Pages:/ { print $2 }')
[ "$pages" = "$expected" ] ||
    fail "the PDF has $pages pages, the document $expected"
echo "document and PDF: $pages pages"

pdftotext -f 1 -l 1 "$WORK/examples.pdf" - | grep -q 'TABLE of CONTENTS' ||
    fail "page 1 of the PDF does not show 'TABLE of CONTENTS'"

# Page by page, the same words in the same order: nothing lost, nothing
# moved to another page, no line cut or wrapped away.
words() { tr -s ' \t\n\r' '\n\n\n\n' | sed '/^$/d'; }
i=1
while [ "$i" -le "$pages" ]; do
    awk -v want="$i" 'BEGIN { RS = "\f" } NR == want { print }' "$doc" | words > "$WORK/want"
    pdftotext -layout -f "$i" -l "$i" "$WORK/examples.pdf" - | tr -d '\f' | words > "$WORK/got"
    cmp -s "$WORK/want" "$WORK/got" || {
        diff "$WORK/want" "$WORK/got" | head -20 >&2
        fail "page $i of the PDF does not hold the text of page $i of the document"
    }
    i=$((i + 1))
done
echo "every page holds its text"
