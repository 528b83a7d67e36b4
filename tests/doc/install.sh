# cmake --install into a temporary prefix gives bin/zeb, a zeb that runs,
# its man page gzipped in share/man/man1, and the copyright and changelog
# in share/doc/zeb; the retired bin/zeb2pdf is gone.
. "$(dirname "$0")/lib.sh"

BUILD=$1
CMAKE=$2
prefix=$WORK/prefix

"$CMAKE" --install "$BUILD" --prefix "$prefix" > "$WORK/install.log" 2>&1 ||
    fail "cmake --install: $(tail -5 "$WORK/install.log")"

[ -x "$prefix/bin/zeb" ] || fail "no executable bin/zeb"
[ ! -e "$prefix/bin/zeb2pdf" ] || fail "bin/zeb2pdf is still installed"
for page in zeb.1; do
    [ -f "$prefix/share/man/man1/$page.gz" ] || fail "no share/man/man1/$page.gz"
    gzip -dc "$prefix/share/man/man1/$page.gz" | cmp -s - "$SRC/doc/$page" ||
        fail "the installed man page $page.gz is not doc/$page"
done
cmp -s "$prefix/share/doc/zeb/copyright" "$SRC/doc/debian/copyright" ||
    fail "share/doc/zeb/copyright is not doc/debian/copyright"
gzip -dc "$prefix/share/doc/zeb/changelog.gz" | cmp -s - "$SRC/doc/debian/changelog" ||
    fail "share/doc/zeb/changelog.gz is not doc/debian/changelog"
for f in $(cat "$SRC/examples/files.lst") header.txt files.lst; do
    [ -f "$prefix/share/doc/zeb/examples/$f" ] || fail "no share/doc/zeb/examples/$f"
done

# The installed program runs: without arguments, the usage screen on
# standard error and status 1.
set +e
(cd "$WORK" && "$prefix/bin/zeb" > "$WORK/out" 2> "$WORK/err")
status=$?
set -e
[ "$status" = 1 ] || fail "installed zeb without arguments: status $status, not 1"
grep -q '^Usage: .*zeb SWITCHES filename \[\.\.\.\]$' "$WORK/err" || fail "installed zeb shows no usage screen"

# And it lists the installed examples.
mkdir "$WORK/run"
cp "$prefix/share/doc/zeb/examples/"* "$WORK/run/"
(cd "$WORK/run" && "$prefix/bin/zeb" -t -@files.lst > "$WORK/toc.txt" 2> "$WORK/err") ||
    fail "installed zeb on the installed examples: status $?"
grep -q 'TABLE of CONTENTS' "$WORK/toc.txt" || fail "installed zeb wrote no table of contents"

# The PDF writer is installed beside it and found from there.
[ -f "$prefix/libexec/zeb/zeb-pdf.so" ] || fail "no libexec/zeb/zeb-pdf.so"
(cd "$WORK/run" && "$prefix/bin/zeb" -@files.lst --pdf=examples.pdf 2> "$WORK/err") ||
    fail "installed zeb --pdf: status $? ($(tail -n 1 "$WORK/err"))"
[ "$(head -c 5 "$WORK/run/examples.pdf")" = "%PDF-" ] || fail "installed zeb --pdf wrote no PDF"
echo "install checked: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
