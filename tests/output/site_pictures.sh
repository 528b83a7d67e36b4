#!/bin/sh
# The pictures of the site in the README: doc/make-screenshots takes them
# from the site of the bundled examples with the zeb under test, the README
# shows them and names the command, and the committed pictures are PNGs.
#   site_pictures.sh ZEB SOURCE_DIR
. "$(dirname "$0")/../doc/lib.sh"

need chromium chromium
need od coreutils

sh "$SRC/doc/make-screenshots" "$ZEB" "$WORK" || fail "doc/make-screenshots failed"
for picture in example-site-index.png example-site-listing.png; do
    size=$(png_size "$WORK/$picture")
    [ -n "$size" ] || fail "doc/make-screenshots wrote no PNG $picture"
    # shellcheck disable=SC2086
    set -- $size
    [ "$1" -eq 1100 ] && [ "$2" -eq 700 ] || fail "$picture is $1 x $2, not 1100 x 700"
    # a page shown, not an empty window: a picture of one colour packs to little
    [ "$(wc -c < "$WORK/$picture")" -gt 20000 ] || fail "$picture shows nothing"
    [ -n "$(png_size "$SRC/doc/$picture")" ] || fail "doc/$picture is no PNG"
    grep -q "](doc/$picture)" "$SRC/README.md" || fail "the README does not show doc/$picture"
done
grep -q 'doc/make-screenshots' "$SRC/README.md" || fail "the README does not name doc/make-screenshots"
echo "ok: doc/make-screenshots takes both pictures; the README shows them"
