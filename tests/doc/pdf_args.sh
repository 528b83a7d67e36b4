# --pdf's switches and its bad input: the message and status of an
# unwritable file, a full disk, a missing font and an unknown paper, with
# no spool and no partial PDF left behind.
. "$(dirname "$0")/lib.sh"

need pdfinfo poppler-utils

copy_examples "$WORK"
cd "$WORK/examples"

# expect_failure MESSAGE ZEB-ARGS...: status 1, MESSAGE the last line of the
# error stream, nothing on standard output, no spool left.
expect_failure() {
    want=$1
    shift
    set +e
    "$ZEB" "$@" > "$WORK/out" 2> "$WORK/err"
    got=$?
    set -e
    [ "$got" = 1 ] || fail "zeb $*: status $got, not 1"
    last=$(tail -n 1 "$WORK/err")
    [ "$last" = "$want" ] || fail "zeb $*: the message is '$last', not '$want'"
    [ ! -s "$WORK/out" ] || fail "zeb $*: wrote to standard output"
    no_spool_left .
}

# An unwritable file: refused before any listing starts.
expect_failure "$ZEB: Can't write PDF file \"$WORK/no/such/dir/x.pdf\": No such file or directory" main.c --pdf="$WORK/no/such/dir/x.pdf"
grep -q 'Reading File' "$WORK/err" && fail "an unwritable PDF file is found out only after the listing"

# A missing font names the package to install; no file is made.
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' > "$WORK/fonts.conf"
FONTCONFIG_FILE=$WORK/fonts.conf expect_failure \
    "$ZEB: Can't find the font \"DejaVu Sans Mono\"; install the package fonts-dejavu-core" main.c --pdf=font.pdf
[ ! -e font.pdf ] || fail "a PDF was written without its font"
ls font.pdf.* > /dev/null 2>&1 && fail "a temporary PDF was left behind"

expect_failure "Try '$ZEB --help' for more information." main.c --paper=a3 --pdf=paper.pdf
grep -q "invalid argument 'a3' for '--paper'" "$WORK/err" || fail "--paper=a3: $(cat "$WORK/err")"

# A program without its PDF writer says which file it looked for.
mkdir "$WORK/lonely"
cp "$ZEB" "$WORK/lonely/zeb"
set +e
"$WORK/lonely/zeb" main.c --pdf=lonely.pdf > "$WORK/out" 2> "$WORK/err"
got=$?
set -e
[ "$got" = 1 ] || fail "zeb without zeb-pdf.so: status $got"
tail -n 1 "$WORK/err" |
    grep -q "^$WORK/lonely/zeb: Can't load the PDF writer \".*zeb-pdf.so\": cannot open shared object file: No such file or directory$" ||
    fail "zeb without zeb-pdf.so: $(tail -n 1 "$WORK/err")"
[ ! -e lonely.pdf ] || fail "zeb without zeb-pdf.so wrote a PDF"

# A full standard output.
if [ -w /dev/full ]; then
    set +e
    "$ZEB" main.c --pdf=- > /dev/full 2> "$WORK/err"
    got=$?
    set -e
    [ "$got" = 1 ] || fail "--pdf=- to a full device: status $got"
    [ "$(tail -n 1 "$WORK/err")" = "$ZEB: Can't write PDF file \"-\": No space left on device" ] || fail "--pdf=- to a full device: $(tail -n 1 "$WORK/err")"
fi

# A full disk: a file system too small for the PDF (a small tmpfs, when
# this user may mount one). An older PDF of the same name stays as it was.
mkdir "$WORK/small"
if mount -t tmpfs -o size=40k tmpfs "$WORK/small" 2> /dev/null; then
    trap 'umount "$WORK/small"; rm -rf "$WORK"' EXIT
    echo old > "$WORK/small/x.pdf"
    expect_failure "$ZEB: Can't write PDF file \"$WORK/small/x.pdf\": No space left on device" -@files.lst --pdf="$WORK/small/x.pdf"
    [ "$(cat "$WORK/small/x.pdf")" = old ] || fail "a full disk left a partial PDF in place of the old one"
    [ "$(ls "$WORK/small")" = x.pdf ] || fail "a full disk left $(ls "$WORK/small")"
    echo "full disk: refused, nothing left"
else
    echo "full disk: no tmpfs can be mounted here, not checked"
fi

# The paper: A4 landscape unless the switch or the system says otherwise.
size() { pdfinfo "$1" | sed -n 's/^Page size: *\([0-9.]* x [0-9.]*\).*/\1/p'; }
PAPERSIZE= "$ZEB" main.c --pdf=a4.pdf 2> /dev/null
PAPERSIZE=letter "$ZEB" main.c --paper=a4 --pdf=switch.pdf 2> /dev/null
PAPERSIZE=Letter "$ZEB" main.c --pdf=env.pdf 2> /dev/null
[ "$(size switch.pdf)" = "841.89 x 595.28" ] || fail "--paper=a4 over PAPERSIZE=letter gives $(size switch.pdf)"
[ "$(size env.pdf)" = "792 x 612" ] || fail "PAPERSIZE=Letter gives $(size env.pdf)"
if [ ! -e /etc/papersize ]; then
    [ "$(size a4.pdf)" = "841.89 x 595.28" ] || fail "the default paper is $(size a4.pdf)"
fi
no_spool_left .
echo "--pdf switches and bad input checked"
