# zeb --pdf on the bundled examples, a UTF-8 fixture and (when bench/corpus
# has prepared it) the main benchmark set: qpdf finds the PDF sound, it has
# one page for every page of the document that holds text, every page holds
# the words of its page, the links and the outline point where they should,
# and the same input gives the same PDF byte for byte.
. "$(dirname "$0")/lib.sh"

need_pdf_tools

export SOURCE_DATE_EPOCH=1767225600 TZ=UTC

words() { tr -s ' \t\n\r' '\n\n\n\n' | sed '/^$/d'; }
# The text as the PDF prints it: UTF-8, and each byte that is not UTF-8 as
# its Latin-1 character.
as_printed() {
    "$PY" -c '
import codecs, sys
codecs.register_error("latin1", lambda e: (e.object[e.start:e.start + 1].decode("latin-1"), e.start + 1))
sys.stdout.write(sys.stdin.buffer.read().decode("utf-8", "latin1"))'
}

# check_pdf NAME DIR ZEB-ARGS...: the text document and the PDF of one run,
# compared page by page.
check_pdf() {
    name=$1 dir=$2
    shift 2
    (cd "$dir" && "$ZEB" "$@" > "$WORK/$name.txt" 2> /dev/null) || fail "$name: zeb: status $?"
    (cd "$dir" && "$ZEB" "$@" --pdf="$WORK/$name.pdf" > "$WORK/$name.out" 2> "$WORK/$name.err") ||
        fail "$name: zeb --pdf: status $? ($(tail -2 "$WORK/$name.err"))"
    [ ! -s "$WORK/$name.out" ] || fail "$name: --pdf=FILE wrote to standard output"
    # (the benchmark inputs' directory is shared with other tests' runs)
    case $dir in "$WORK"/*) no_spool_left "$dir" ;; esac
    qpdf --check "$WORK/$name.pdf" > "$WORK/qpdf.log" 2>&1 || { cat "$WORK/qpdf.log" >&2; fail "$name: qpdf --check"; }
    # the document's pages that hold text, one file each; a line with a
    # carriage return is what the printer makes of it: each part printed
    # over the one before, where a blank leaves what is under it
    rm -f "$WORK"/page.*
    awk -v out="$WORK/page." 'BEGIN { RS = "\f"; n = 0 }
        function overprint(line,   parts, k, i, c, shown) {
            k = split(line, parts, "\r")
            shown = parts[1]
            for (p = 2; p <= k; p++)
                for (i = 1; i <= length(parts[p]); i++) {
                    c = substr(parts[p], i, 1)
                    if (c != " " || i > length(shown))
                        shown = substr(shown, 1, i - 1) c substr(shown, i + 1)
                }
            return shown
        }
        /[^ \t\n\r]/ {
            n++
            m = split($0, lines, "\n")
            for (j = 1; j <= m; j++) printf "%s\n", overprint(lines[j]) > (out n)
        }
        END { print n > (out "count") }' "$WORK/$name.txt"
    expected=$(cat "$WORK/page.count")
    pages=$(pdfinfo "$WORK/$name.pdf" | awk '/^Pages:/ { print $2 }')
    [ "$pages" = "$expected" ] || fail "$name: the PDF has $pages pages, the document $expected with text"
    i=1
    while [ "$i" -le "$pages" ]; do
        as_printed < "$WORK/page.$i" | words > "$WORK/want"
        pdftotext -layout -f "$i" -l "$i" "$WORK/$name.pdf" - | tr -d '\f' | words > "$WORK/got"
        cmp -s "$WORK/want" "$WORK/got" || {
            diff "$WORK/want" "$WORK/got" | head -10 >&2
            fail "$name: page $i of the PDF does not hold the text of page $i"
        }
        i=$((i + 1))
    done
    pdftotext -bbox "$WORK/$name.pdf" "$WORK/$name.html"
    "$PY" "$SRC/tests/doc/pdf_links.py" "$WORK/$name.pdf" "$WORK/$name.html" || fail "$name: links"
    echo "$name: $pages pages, each with its text"
}

copy_examples "$WORK"
check_pdf examples "$WORK/examples" -hheader.txt -@files.lst
pdfinfo "$WORK/examples.pdf" > "$WORK/info"
grep -q '^Title: *TALLY - a word-frequency counter in four C files$' "$WORK/info" || fail "title: $(grep Title "$WORK/info")"
grep -q '^Creator: *zeb 3.4.0$' "$WORK/info" || fail "creator: $(grep Creator "$WORK/info")"
grep -q '^CreationDate: *Thu Jan  1 00:00:00 2026 UTC$' "$WORK/info" || fail "date: $(grep CreationDate "$WORK/info")"
grep -q '^Page size: *841.89 x 595.28' "$WORK/info" || fail "A4 landscape: $(grep 'Page size' "$WORK/info")"

# The same run again: the same bytes.
(cd "$WORK/examples" && "$ZEB" -hheader.txt -@files.lst --pdf=again.pdf 2> /dev/null) || fail "second run"
cmp -s "$WORK/examples.pdf" "$WORK/examples/again.pdf" || fail "two runs on the same input give different PDFs"

# Every page's content is deflated at zlib's fastest level: the second byte
# of a zlib stream's header is 0x01 for it, 0x9c for zlib's default.
"$PY" -c '
import sys, pypdf
levels = set()
for page in pypdf.PdfReader(sys.argv[1]).pages:
    contents = page["/Contents"].get_object()
    assert contents.get("/Filter") == "/FlateDecode", contents.get("/Filter")
    levels.add(contents._data[:2])
sys.exit(0 if levels == {b"\x78\x01"} else "zlib headers %r" % sorted(levels))
' "$WORK/examples.pdf" || fail "the pages are not deflated at zlib's fastest level"

# Letter paper by switch and by PAPERSIZE; standard output with --pdf=-.
(cd "$WORK/examples" && "$ZEB" main.c --paper=letter --pdf=- 2> /dev/null > "$WORK/letter.pdf") || fail "--pdf=-"
pdfinfo "$WORK/letter.pdf" | grep -q '^Page size: *792 x 612' || fail "--paper=letter does not give landscape Letter"
(cd "$WORK/examples" && PAPERSIZE=letter "$ZEB" main.c --pdf=env.pdf 2> /dev/null) || fail "PAPERSIZE run"
pdfinfo "$WORK/examples/env.pdf" | grep -q '^Page size: *792 x 612' || fail "PAPERSIZE=letter is not honoured"

# Switches that change the text: numbers, double strike, no printer codes, sections.
check_pdf switches "$WORK/examples" -n -d -q3 -x -o main.c words.c
check_pdf plain "$WORK/examples" -s table.c --no-highlight
# Without printer codes the text has no form feeds; the PDF still starts a
# page at every heading, and holds the same words in the same order.
(cd "$WORK/examples" && "$ZEB" -c main.c > "$WORK/c.txt" 2> /dev/null && "$ZEB" -c main.c --pdf="$WORK/c.pdf" 2> /dev/null) ||
    fail "-c runs"
[ "$(pdfinfo "$WORK/c.pdf" | awk '/^Pages:/ { print $2 }')" -gt 3 ] || fail "-c: the PDF is not cut at the headings"
words < "$WORK/c.txt" > "$WORK/want"
pdftotext -layout "$WORK/c.pdf" - | tr -d '\f' | words > "$WORK/got"
cmp -s "$WORK/want" "$WORK/got" || fail "-c: the PDF does not hold the words of the document"

# UTF-8 in the source prints as its characters, a byte that is not UTF-8 as Latin-1.
mkdir "$WORK/utf8"
printf '/* Grüße, naïve café — λ → Ж; 東京 */\nint main(void)\n{\n    return puts("caf\351");\n}\n' > "$WORK/utf8/utf8.c"
check_pdf utf8 "$WORK/utf8" utf8.c
pdftotext -layout "$WORK/utf8.pdf" - | grep -q 'Grüße, naïve café — λ → Ж; 東京' || fail "the UTF-8 comment is not printed as its characters"
pdftotext -layout "$WORK/utf8.pdf" - | grep -q 'puts("café")' || fail "the Latin-1 byte is not printed as é"
# DejaVu Sans Mono has no 東: it comes from a font that has it, when one is installed.
if command -v fc-list > /dev/null && command -v pdffonts > /dev/null && [ -n "$(fc-list ':charset=6771')" ]; then
    pdffonts "$WORK/utf8.pdf" | awk 'NR > 2' | grep -v -q 'DejaVuSansMono' ||
        fail "東 is not set in a font that has it"
fi

# A header that is the last line of a page and wraps onto the next: its
# links and its outline entry point at the page where it starts.
mkdir "$WORK/wrap"
awk 'BEGIN {
    for (i = 0; i < 52; i++) printf "int f%d(void) { return %d; }\n", i, i
    s = "int target_function(int a"
    for (i = 0; i < 30; i++) s = s ", int b"
    print s ")"
    print "{\n    return a;\n}\nint after(int x)\n{\n    return target_function(x);\n}"
}' > "$WORK/wrap/wrap.c"
check_pdf wrap "$WORK/wrap" -w80 wrap.c
[ "$(pdftotext -f 4 -l 4 "$WORK/wrap.pdf" - | grep -c 'int target_function(')" = 1 ] ||
    fail "wrap: the header does not start at the foot of page 4"
target=$("$PY" -c '
import sys, pypdf
r = pypdf.PdfReader(sys.argv[1])
def walk(items):
    for i in items:
        if isinstance(i, list): yield from walk(i)
        else: yield i
print(" ".join(str(r.get_destination_page_number(i) + 1) for i in walk(r.outline) if i.title == "target_function"))
' "$WORK/wrap.pdf")
[ "$target" = 4 ] || fail "wrap: the outline points target_function at page $target, not 4"

# The main benchmark set, when bench/corpus has prepared it.
bench=${ZEB_BENCH_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zeb-bench}
if [ -f "$bench/lists/main.list" ]; then
    check_pdf main_set "$bench/work" "-@$bench/lists/main.list"
    # A PDF of megabytes (written by a thread of its own) on one processor
    # and on all of them: the same bytes.
    if command -v taskset > /dev/null; then
        (cd "$bench/work" && taskset -c 0 "$ZEB" "-@$bench/lists/main.list" --pdf="$WORK/one.pdf" 2> /dev/null) ||
            fail "main set on one processor: status $?"
        cmp -s "$WORK/main_set.pdf" "$WORK/one.pdf" || fail "main set: one processor and many give different PDFs"
    fi
else
    echo "main set: not prepared (bench/corpus), not checked"
fi
