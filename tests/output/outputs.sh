#!/bin/sh
# The outputs besides the text on real runs: the JSON document follows
# doc/zeb.schema.json, Graphviz takes every DOT file, the graphs hold as many
# nodes and edges as the JSON of the same run has definitions and distinct
# call pairs (files and module relations), the text document stays the same
# byte for byte, and --json=- gives the same JSON on standard output. Runs on
# the bundled examples, on files with odd names, and on the benchmark's main
# set when bench/corpus has fetched it; in both modes when --modern exists.
#   outputs.sh ZEB SOURCE_DIR
. "$(dirname "$0")/../doc/lib.sh"

need dot graphviz
need gc graphviz
need python3 python3
python3 -c 'import jsonschema' 2>/dev/null ||
    skip "python3-jsonschema is not installed (Debian package: python3-jsonschema)"
case $ZEB in /*) ;; *) ZEB=$PWD/$ZEB ;; esac
SCHEMA=$SRC/doc/zeb.schema.json
CHECK=$SRC/tests/output/check_json.py
export SOURCE_DATE_EPOCH=0 TZ=UTC

# figure NAME FILE: a figure printed by check_json.py.
figure() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }

# graph_counts DOT: "nodes edges" of a graph, as Graphviz's gc counts them.
graph_counts() { gc -n -e "$1" | awk 'NR == 1 { print $1, $2 }'; }

# check_run LABEL DIR ARGS...: zeb ARGS in DIR with and without the three
# outputs; everything above must hold. Leaves $OUT/LABEL.json behind.
check_run() {
    label=$1 dir=$2
    shift 2
    o=$OUT/$label
    (cd "$dir" && "$ZEB" "$@" < /dev/null > "$o.plain" 2> /dev/null) ||
        fail "$label: zeb $* exited with status $?"
    (cd "$dir" && "$ZEB" --json="$o.json" --dot="$o.dot" --dot-modules="$o.modules.dot" \
        "$@" < /dev/null > "$o.txt" 2> "$o.err") || fail "$label: zeb with the outputs: status $?"
    cmp -s "$o.plain" "$o.txt" || fail "$label: the outputs changed the text document"
    python3 "$CHECK" "$SCHEMA" "$o.json" "$dir" > "$o.figures" || fail "$label: the JSON is not good"
    for g in "$o.dot" "$o.modules.dot"; do
        dot -Tsvg "$g" > "$g.svg" 2> "$g.err" || fail "$label: dot refuses $g: $(cat "$g.err")"
        [ ! -s "$g.err" ] || fail "$label: dot complains about $g: $(cat "$g.err")"
    done
    want="$(figure definitions "$o.figures") $(figure call_pairs "$o.figures")"
    [ "$(graph_counts "$o.dot")" = "$want" ] ||
        fail "$label: call graph has $(graph_counts "$o.dot") nodes and edges, the JSON $want"
    want="$(figure files "$o.figures") $(figure module_uses "$o.figures")"
    [ "$(graph_counts "$o.modules.dot")" = "$want" ] ||
        fail "$label: module graph has $(graph_counts "$o.modules.dot"), the JSON $want"
    no_spool_left "$dir"
    echo "ok: $label: $(tr '\n' ' ' < "$o.figures")"
}

OUT=$WORK/out
mkdir -p "$OUT"
copy_examples "$WORK"
EX=$WORK/examples

check_run examples "$EX" -hheader.txt -@files.lst
check_run examples-sections "$EX" -q3 -n -s -@files.lst
(cd "$EX" && "$ZEB" --json=- -hheader.txt -@files.lst < /dev/null > "$OUT/stdout.json" 2> /dev/null) ||
    fail "--json=-: status $?"
cmp -s "$OUT/stdout.json" "$OUT/examples.json" ||
    fail "--json=- does not write the document of --json=FILE"
echo "ok: --json=- writes the same document in place of the text"

# Files with odd names: blanks, quotes, a backslash, a newline, a byte that
# is not UTF-8.
ODD=$WORK/odd
mkdir -p "$ODD"
nl='
'
latin1=$(printf 'caf\351.c')
for name in "with blank.c" 'say "hi".c' 'back\slash.c' "new${nl}line.c" "$latin1"; do
    printf 'static int inner(int x)\n{\n    return x;\n}\n\nint outer_%s(void)\n{\n    int r = inner(1);\n    return r + shared(2);\n}\n' \
        "$(printf '%s' "$name" | od -An -tx1 | tr -d ' \n' | cut -c1-12)" > "$ODD/$name"
done
printf 'int shared(int y)\n{\n    return y * 2;\n}\n' > "$ODD/shared.c"
check_run odd-names "$ODD" "with blank.c" 'say "hi".c' 'back\slash.c' "new${nl}line.c" "$latin1" shared.c
python3 - "$OUT/odd-names.json" <<'PY' || fail "odd names: not spelled as the schema says"
import json, sys
files = json.load(open(sys.argv[1], encoding="utf-8"))["files"]
names = [f["name"] for f in files]
want = ["with blank.c", 'say "hi".c', "back\\slash.c", "new\nline.c", "caf\ufffd.c", "shared.c"]
assert names == want, names
assert files[4]["name_bytes"] == "636166e92e63", files[4]
assert all("name_bytes" not in f for i, f in enumerate(files) if i != 4), files
PY
grep -q 'label="new\\nline.c"' "$OUT/odd-names.dot" || fail "odd names: the newline is not escaped"
grep -q 'label="say \\"hi\\".c"' "$OUT/odd-names.dot" || fail "odd names: the quotes are not escaped"
grep -q 'label="back\\\\slash.c"' "$OUT/odd-names.dot" || fail "odd names: the backslash is not escaped"
echo "ok: odd names spelled as the schema says"

# Names longer than Graphviz reads in one string (16,384 bytes): split by
# DOT's rule, "..." + "...", so that dot takes the graphs, the label whole.
LONG=$WORK/long
mkdir -p "$LONG"
long_name=$(printf 'f%.0s' $(seq 1 20000))
printf 'int %s(void)\n{\n    return helper(1);\n}\n\nint helper(int x)\n{\n    return %s();\n}\n' \
    "$long_name" "$long_name" > "$LONG/long.c"
check_run long-names "$LONG" --modern long.c
dot -Tdot "$OUT/long-names.dot" | tr -d '\\\n' | grep -q "label=$long_name" ||
    fail "long names: the label is not the whole name"
echo "ok: a name of 20,000 characters gives graphs that dot reads"

# The other mode, where this build has it.
if (cd "$EX" && "$ZEB" --modern -t main.c < /dev/null > /dev/null 2>&1); then
    modes="default modern"
    check_run examples-modern "$EX" --modern -hheader.txt -@files.lst
    grep -q '"mode":"modern"' "$OUT/examples-modern.json" || fail "--modern: the JSON says another mode"
    check_run odd-names-modern "$ODD" --modern "with blank.c" 'say "hi".c' 'back\slash.c' \
        "new${nl}line.c" "$latin1" shared.c
else
    modes=default
    echo "note: this build has no --modern; the runs in that mode are left out"
fi
grep -q '"mode":"default"' "$OUT/examples.json" || fail "the JSON does not say the default mode"

# The benchmark's main set, when it is there.
cache=${ZEB_BENCH_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zeb-bench}
if [ -s "$cache/lists/main.list" ] && [ -d "$cache/work" ]; then
    # A copy of its own: other runs use the cache at the same time.
    mkdir -p "$WORK/main"
    # shellcheck disable=SC2046  # relative kernel paths, split on purpose
    (cd "$cache/work" && cp --parents $(cat "$cache/lists/main.list") "$WORK/main/") ||
        fail "could not copy the main set"
    for mode in $modes; do
        switch=
        [ "$mode" = default ] || switch=--$mode
        # shellcheck disable=SC2046,SC2086
        check_run main-set-$mode "$WORK/main" $switch $(cat "$cache/lists/main.list")
    done
else
    echo "note: no main set in $cache (bench/corpus fetches it); its run is left out"
fi
