# zeb --modern --pdf on the bundled examples, on two programs of one tree
# and (when bench/corpus has prepared it) the main benchmark set: qpdf finds
# the PDF sound, every call that leads to a definition is a link on the
# callee's name to the line of that definition, every definition's name in
# its header a link to its row of callers, the type is the size the page
# width and length give, and the title is the name given.
. "$(dirname "$0")/lib.sh"

need_pdf_tools

export SOURCE_DATE_EPOCH=1767225600 TZ=UTC

# check NAME DIR SMALLEST-TYPE ZEB-ARGS...
check() {
    name=$1 dir=$2 type=$3
    shift 3
    (cd "$dir" && "$ZEB" --modern "$@" --pdf="$WORK/$name.pdf" --json="$WORK/$name.json" 2> "$WORK/$name.err") ||
        fail "$name: zeb --modern --pdf: status $? ($(tail -2 "$WORK/$name.err"))"
    qpdf --check "$WORK/$name.pdf" > "$WORK/qpdf.log" 2>&1 || { cat "$WORK/qpdf.log" >&2; fail "$name: qpdf --check"; }
    pdftotext -bbox "$WORK/$name.pdf" "$WORK/$name.html"
    "$PY" "$SRC/tests/doc/pdf_listing_links.py" "$WORK/$name.pdf" "$WORK/$name.html" "$WORK/$name.json" $type ||
        fail "$name: the listing's links"
    "$PY" "$SRC/tests/doc/pdf_links.py" "$WORK/$name.pdf" "$WORK/$name.html" || fail "$name: links"
}

copy_examples "$WORK"
# 132 columns and pages of 60 lines on A4: 8.6 points
check examples "$WORK/examples" 8.6 -@files.lst

# Two programs in one tree, each with its own run() and helper(): each
# call leads to the helper of its own program.
mkdir -p "$WORK/tree/p1" "$WORK/tree/p2"
printf 'int run(void)\n{\n\treturn helper();\n}\n' > "$WORK/tree/p1/main.c"
printf 'int helper(void)\n{\n\treturn 1;\n}\n' > "$WORK/tree/p1/helper.c"
printf 'int run(void)\n{\n\treturn helper();\n}\n' > "$WORK/tree/p2/main.c"
printf 'int helper(void)\n{\n\treturn 2;\n}\n' > "$WORK/tree/p2/helper.c"
check tree "$WORK" "" tree
pdfinfo "$WORK/tree.pdf" | grep -q '^Title: *tree$' || fail "title: $(pdfinfo "$WORK/tree.pdf" | grep Title)"
"$PY" -c '
import json, sys
run = json.load(open(sys.argv[1]))
defs = run["definitions"]
for caller, callee, file, line, *rest in run["calls"]:
    a, b = run["files"][defs[caller]["file"]]["name"], run["files"][defs[callee]["file"]]["name"]
    if a.split("/")[0] != b.split("/")[0]:
        sys.exit("a call of %s leads to %s" % (a, b))
' "$WORK/tree.json" || fail "tree: a call leads into the other program"

# The main benchmark set, when bench/corpus has prepared it.
bench=${ZEB_BENCH_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zeb-bench}
if [ -f "$bench/lists/main.list" ]; then
    check main_set "$bench/work" 8.6 "-@$bench/lists/main.list"
else
    echo "main set: not prepared (bench/corpus), not checked"
fi
