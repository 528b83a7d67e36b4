# Helpers shared by the scripts in tests/doc (sourced, not run).
#
# Every script is called as: sh SCRIPT ZEB_BINARY SOURCE_DIR [MORE...]
# and exits 0 (passed), 1 (failed) or 77 (skipped, after a line
# "SKIPPED: <reason>" that ctest shows).

set -eu

ZEB=$1
SRC=$2
shift 2

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

skip() {
    echo "SKIPPED: $*"
    exit 77
}

need() {
    # need TOOL PACKAGE: skip the test when TOOL is not installed.
    command -v "$1" >/dev/null 2>&1 || skip "'$1' is not installed (Debian package: $2)"
}

[ -x "$ZEB" ] || fail "no zeb binary at '$ZEB'"
[ -f "$SRC/doc/zeb.1" ] || fail "'$SRC' is not the source tree"

# A private scratch directory, removed when the script ends.
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zeb-doc-test.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
trap 'exit 1' HUP INT TERM

# copy_examples DIR: a copy of the bundled examples in DIR/examples.
copy_examples() {
    mkdir -p "$1/examples"
    cp "$SRC"/examples/* "$1/examples/"
}

# no_spool_left DIR: fail when a spool file is left in DIR.
no_spool_left() {
    for f in "$1"/ZEB\$*; do
        [ ! -e "$f" ] || fail "spool file left behind: $f"
    done
}

# count_pages FILE: the number of pages of a document. Pages are
# separated by form feeds; a form feed at the very end starts no page,
# any other one does (two in a row make an empty page between them).
count_pages() {
    ff=$(tr -cd '\f' < "$1" | wc -c)
    if [ ! -s "$1" ]; then
        echo 0
    elif [ "$(tail -c 1 "$1" | od -An -tx1 | tr -d ' \n')" = 0c ]; then
        echo $((ff))
    else
        echo $((ff + 1))
    fi
}

# png_size FILE: "width height" of a PNG, or nothing when it is not one.
png_size() {
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 0
    w=$(od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    h=$(od -An -tu1 -j20 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    echo "$w $h"
}

# need_pdf_tools: skip the test without qpdf, poppler's pdfinfo and
# pdftotext, and the system's Python with pypdf (PY).
need_pdf_tools() {
    need qpdf qpdf
    need pdfinfo poppler-utils
    need pdftotext poppler-utils
    PY=/usr/bin/python3
    [ -x "$PY" ] && "$PY" -c 'import pypdf' 2>/dev/null || skip "pypdf is not installed (Debian package: python3-pypdf)"
}
