#!/bin/sh
# --html on real runs: every page passes tidy without an error or a
# warning, every call that the JSON of the same run leads to a definition
# is a link to it (html_links.py), the text document stays the same, two
# runs give the same bytes, and the folder is refused, kept or cleaned as
# the manual says. On the bundled examples, on files with odd names, and on
# the benchmark's main set when bench/corpus has fetched it; in both modes.
#   html_site.sh ZEB SOURCE_DIR
. "$(dirname "$0")/../doc/lib.sh"

need python3 python3
need tidy tidy
case $ZEB in /*) ;; *) ZEB=$PWD/$ZEB ;; esac
LINKS=$SRC/tests/output/html_links.py
export SOURCE_DATE_EPOCH=0 TZ=UTC

# valid SITE LABEL: tidy finds nothing to say of any page.
valid() {
    for page in "$1"/index.html "$1"/maps.html "$1"/src/*.html; do
        tidy -q -e "$page" > "$WORK/tidy.out" 2>&1 || {
            cat "$WORK/tidy.out" >&2
            fail "$2: tidy on $page"
        }
    done
}

# check_run LABEL DIR ARGS...: zeb ARGS in DIR with and without the site.
check_run() {
    label=$1 dir=$2
    shift 2
    o=$OUT/$label
    (cd "$dir" && "$ZEB" "$@" < /dev/null > "$o.plain" 2> /dev/null) ||
        fail "$label: zeb $* exited with status $?"
    (cd "$dir" && "$ZEB" --html="$o.site" --json="$o.json" "$@" < /dev/null > "$o.txt" 2> "$o.err") ||
        fail "$label: zeb with --html: status $? $(cat "$o.err")"
    cmp -s "$o.plain" "$o.txt" || fail "$label: --html changed the text document"
    valid "$o.site" "$label"
    python3 "$LINKS" "$o.site" "$o.json" > "$o.links" || fail "$label: the links are not the JSON's"
    (cd "$dir" && "$ZEB" --html="$o.again" "$@" < /dev/null > /dev/null 2>&1) || fail "$label: again: $?"
    diff -r "$o.site" "$o.again" > /dev/null || fail "$label: two runs wrote different sites"
    no_spool_left "$dir"
    echo "ok: $label: $(cat "$o.links")"
}

OUT=$WORK/out
mkdir -p "$OUT"
copy_examples "$WORK"
EX=$WORK/examples

check_run examples "$EX" -hheader.txt -@files.lst
check_run examples-modern "$EX" --modern -hheader.txt -@files.lst
grep -q '<title>TALLY' "$OUT/examples.site/index.html" || fail "the title is not the header's first line"

# Odd names: blanks, quotes, markup, a byte that is not UTF-8, a way up.
ODD=$WORK/odd/in
mkdir -p "$ODD/sub"
latin1=$(printf 'caf\351.c')
for name in "with blank.c" 'say "hi".c' '<b>&amp;.c' "$latin1" "sub/../up.c" ".hidden.c"; do
    printf 'static int inner(int x)\n{\n    return x; /* \351t\351 <&> */\n}\n\nint outer(void)\n{\n    return inner(1) + shared(2);\n}\n' > "$ODD/$name"
done
printf 'int shared(int y)\n{\n    return y * 2;\n}\n' > "$ODD/shared.c"
check_run odd-names "$ODD" --modern "with blank.c" 'say "hi".c' '<b>&amp;.c' "$latin1" sub/../up.c \
    .hidden.c "$ODD/shared.c"
site=$OUT/odd-names.site
[ "$(find "$site" -type f | wc -l)" -eq $((6 + 7)) ] || fail "odd names: not one page for each input"
[ -z "$(find "$site/src" -name '.*')" ] || fail "odd names: a hidden page"
[ -z "$(find "$OUT" -name up.c.html -not -path "$site/src/*")" ] || fail "odd names: a page outside"
grep -q '&lt;b&gt;&amp;amp;.c' "$site/index.html" || fail "odd names: markup in a name not escaped"
e_acute=$(printf '\303\251')
grep -q "caf$e_acute.c" "$site/index.html" || fail "odd names: a Latin-1 byte not shown as the PDF shows it"
grep -q "${e_acute}t$e_acute &lt;&amp;&gt;" "$site/src/with~20blank.c.html" ||
    fail "odd names: the listing's text not escaped"
echo "ok: odd names stay in the site's folder, escaped"

# The folder: refused when it is a file, or holds files of its own; kept
# when it is a site of ours; what the site before held and this one does
# not is removed, nothing else.
refused() {  # LABEL DIR REASON: the run stops before the listing
    (cd "$EX" && "$ZEB" --modern --html="$2" main.c > "$OUT/refused.out" 2> "$OUT/refused.err") && fail "$1: status 0"
    want="$ZEB: Can't write HTML site \"$2\": $3"
    [ "$(cat "$OUT/refused.err")" = "$want" ] || fail "$1: said '$(cat "$OUT/refused.err")', not '$want'"
    [ ! -s "$OUT/refused.out" ] || fail "$1: a document was written"
}
: > "$WORK/plain-file"
refused "a file" "$WORK/plain-file" "Not a directory"
mkdir -p "$WORK/theirs"
echo mine > "$WORK/theirs/notes.txt"
refused "a folder of other files" "$WORK/theirs" "not empty, and no site written by zeb"
refused "a missing parent" "$WORK/no/such" "No such file or directory"
site=$WORK/ours
(cd "$EX" && "$ZEB" --html="$site" main.c words.c > /dev/null 2>&1) || fail "first site: status $?"
echo mine > "$site/notes.txt"
(cd "$EX" && "$ZEB" --html="$site" main.c > /dev/null 2>&1) || fail "second site: status $?"
[ -f "$site/src/main.c.html" ] && [ ! -e "$site/src/words.c.html" ] || fail "the old page is not removed"
[ "$(cat "$site/notes.txt")" = mine ] || fail "a file of the user's was touched"
cp "$EX/words.c" "$site/src/words.c.html"
(cd "$EX" && "$ZEB" --modern --html="$site" "$site/src/words.c.html" > /dev/null 2> "$OUT/input.err") &&
    fail "an input in the folder: status 0"
grep -q "Can't write HTML site \"$site\": it holds the input" "$OUT/input.err" ||
    fail "an input in the folder: $(cat "$OUT/input.err")"
# a link in place of the folder of pages would lead them elsewhere
mkdir -p "$WORK/elsewhere"
rm -rf "$site/src"
ln -s "$WORK/elsewhere" "$site/src"
refused "a link for the pages" "$site" "src/: Not a directory"
[ -z "$(ls "$WORK/elsewhere")" ] || fail "a link for the pages: a page was written through it"
echo "ok: the folder is refused, kept and cleaned"

# A write that fails (a file size limit, as a full disk would) stops the
# run with the message and leaves no page half written under its name. The
# limit lets the text document (1 MB) through but not the page of a file
# of ampersands (5 MB: each is "&amp;"), in blocks of 512 bytes or of 1024.
site=$WORK/limited
awk 'BEGIN { for (i = 0; i < 16384; i++) print "&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&" }' \
    > "$EX/amps.c"
status=0
(
    ulimit -f 4000 2> /dev/null || exit 3
    trap '' XFSZ
    cd "$EX" && exec "$ZEB" --modern --html="$site" main.c amps.c > /dev/null 2> "$OUT/limit.err"
) || status=$?
if [ "$status" -ne 3 ]; then
    [ "$status" -eq 1 ] || fail "a failed write: status $status"
    grep -q "Can't write HTML site \"$site\": File too large" "$OUT/limit.err" ||
        fail "a failed write: said '$(cat "$OUT/limit.err")'"
    for page in "$site"/src/*.html; do
        [ -e "$page" ] || continue
        tail -c 8 "$page" | grep -q '</html>' || fail "a failed write: $page left half written"
    done
    [ -z "$(find "$site" -name '*.tmp-*')" ] || fail "a failed write: a temporary file left"
    echo "ok: a failed write leaves no half page"
fi

# The benchmark's main set, when it is there.
cache=${ZEB_BENCH_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zeb-bench}
if [ -s "$cache/lists/main.list" ] && [ -d "$cache/work" ]; then
    mkdir -p "$WORK/main"
    # shellcheck disable=SC2046  # relative kernel paths, split on purpose
    (cd "$cache/work" && cp --parents $(cat "$cache/lists/main.list") "$WORK/main/") ||
        fail "could not copy the main set"
    # shellcheck disable=SC2046
    check_run main-set "$WORK/main" $(cat "$cache/lists/main.list")
    # shellcheck disable=SC2046
    check_run main-set-modern "$WORK/main" --modern $(cat "$cache/lists/main.list")
else
    echo "note: no main set in $cache (bench/corpus fetches it); its run is left out"
fi
