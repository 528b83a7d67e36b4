# doc/zeb2pdf: its arguments, its default output name, standard input and
# output, and a page length other than the default.
. "$(dirname "$0")/lib.sh"

script=$SRC/doc/zeb2pdf
[ -x "$script" ] || fail "doc/zeb2pdf is not executable"

expect_status() {
    want=$1; shift
    set +e
    sh "$script" "$@" > "$WORK/out" 2> "$WORK/err"
    got=$?
    set -e
    [ "$got" = "$want" ] || fail "zeb2pdf $*: status $got, not $want ($(cat "$WORK/err"))"
}
expect_status 2
expect_status 2 a b c
expect_status 2 -l x doc.txt
expect_status 2 -l 0 doc.txt
expect_status 2 -
expect_status 2 -q doc.txt

need enscript enscript
need ps2pdf ghostscript
need pdfinfo poppler-utils
expect_status 1 "$WORK/missing.txt"

pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }

# Two pages of 70 lines each, for a document made with -l70; the form
# feed that ends the document starts no page.
awk 'BEGIN { for (p = 1; p <= 2; p++) { for (l = 1; l <= 70; l++) print "page " p " line " l; printf "\f" } }' \
    > "$WORK/long.txt"
(cd "$WORK" && sh "$script" -l 70 long.txt) || fail "zeb2pdf -l 70 long.txt failed"
[ -f "$WORK/long.pdf" ] || fail "zeb2pdf did not write long.pdf beside long.txt"
[ "$(pages "$WORK/long.pdf")" = 2 ] || fail "two pages of 70 lines made with -l 70 give $(pages "$WORK/long.pdf") PDF pages"

# Standard input to standard output; empty pages between form feeds.
printf 'one\f\fthree\n' | sh "$script" -M Letter - - > "$WORK/stdio.pdf" || fail "zeb2pdf - - failed"
[ "$(pages "$WORK/stdio.pdf")" = 3 ] || fail "'one FF FF three' gives $(pages "$WORK/stdio.pdf") PDF pages, not 3"
pdfinfo "$WORK/stdio.pdf" | grep -q '^Page size: *792 x 612\|^Page size: *612 x 792' || fail "-M Letter does not give Letter sheets"
echo "zeb2pdf arguments checked"
