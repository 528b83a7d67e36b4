# The README stays true: its first lines are the two commands, the first
# of them installs the packages (./setup) and runs on the bundled examples, its usage screen is the program's,
# and its excerpts are found in the examples' document.
. "$(dirname "$0")/lib.sh"

readme=$SRC/README.md

build_cmd='cmake -S . -B build && cmake --build build -j'
first="./setup && $build_cmd && (cd examples && ../build/zeb -hheader.txt -@files.lst > ../examples.txt) && head -n 40 examples.txt"
second="$build_cmd && ctest --test-dir build --output-on-failure"

[ "$(sed -n 1p "$readme")" = '```' ] || fail "README line 1 does not open the block of the two commands"
[ "$(sed -n 2p "$readme")" = "$first" ] || fail "README line 2 is not the command that runs zeb on the examples"
[ "$(sed -n 3p "$readme")" = "$second" ] || fail "README line 3 is not the test command"
[ "$(sed -n 4p "$readme")" = '```' ] || fail "README line 4 does not close the block of the two commands"

# The part of the first command after the build, run as written in a copy
# of the tree, with this build's binary in place of build/zeb.
copy_examples "$WORK/tree"
mkdir -p "$WORK/tree/build"
ln -s "$ZEB" "$WORK/tree/build/zeb"
run=${first#"./setup && $build_cmd && "}
(cd "$WORK/tree" && sh -c "$run" > "$WORK/head.out" 2> "$WORK/run.err") ||
    fail "the README's first command failed after the build: $(tail -3 "$WORK/run.err")"
no_spool_left "$WORK/tree/examples"
[ -s "$WORK/tree/examples.txt" ] || fail "the README's first command wrote no document"
grep -q 'TABLE of CONTENTS' "$WORK/head.out" || fail "the first 40 lines do not show the table of contents"
for f in $(cat "$SRC/examples/files.lst"); do
    grep -q "Reading File .*\" $f \"" "$WORK/run.err" || fail "the run did not read $f"
done

# fenced_block_after MARKER N: the lines of the N-th fenced block that
# follows a line starting with MARKER (N counts from 1).
fenced_block_after() {
    awk -v marker="$1" -v want="$2" '
        index($0, marker) == 1 { armed = 1; next }
        armed && /^```/ { armed = 0; inside = 1; n++; next }
        inside && /^```/ { inside = 0; next }
        inside && n == want { print }
    ' "$readme"
}

# The usage screen, exactly as the README shows it (trailing blanks
# included); the program writes an empty line before it and no newline
# after its last line.
fenced_block_after '<!-- usage screen' 1 > "$WORK/usage.want"
[ -s "$WORK/usage.want" ] || fail "the README has no usage screen"
mkdir "$WORK/bin" && ln -s "$ZEB" "$WORK/bin/zeb"
set +e
(cd "$WORK" && PATH="$WORK/bin:$PATH" zeb > "$WORK/usage.out" 2> "$WORK/usage.err")
status=$?
set -e
[ "$status" = 1 ] || fail "zeb without arguments: status $status, not 1"
[ ! -s "$WORK/usage.out" ] || fail "zeb without arguments wrote to standard output"
{ tail -n +2 "$WORK/usage.err"; echo; } > "$WORK/usage.got"
[ "$(head -c 1 "$WORK/usage.err" | od -An -tx1 | tr -d ' ')" = 0a ] ||
    fail "the usage screen does not begin with an empty line"
cmp -s "$WORK/usage.want" "$WORK/usage.got" || {
    diff "$WORK/usage.want" "$WORK/usage.got" | cat -A >&2
    fail "the usage screen differs from the README's"
}

# Excerpts: each one stands, line for line, in the examples' document
# made with the date the README names (tabs expanded, trailing blanks
# dropped on both sides).
epoch=$(sed -n 's/.*SOURCE_DATE_EPOCH=\([0-9][0-9]*\).*/\1/p' "$readme" | head -n 1)
[ -n "$epoch" ] || fail "the README does not say which SOURCE_DATE_EPOCH its excerpts use"
(cd "$WORK/tree/examples" &&
 SOURCE_DATE_EPOCH=$epoch "$ZEB" -hheader.txt -@files.lst > "$WORK/doc.txt" 2> /dev/null) ||
    fail "zeb on the examples failed"
tr -d '\f' < "$WORK/doc.txt" | expand | sed 's/ *$//' > "$WORK/doc.plain"
n=1
while :; do
    fenced_block_after '<!-- excerpt' "$n" | sed 's/ *$//' > "$WORK/excerpt"
    [ -s "$WORK/excerpt" ] || break
    awk 'NR == FNR { want[++w] = $0; next }
         { have[++h] = $0 }
         END {
             for (s = 1; s + w - 1 <= h; s++) {
                 for (i = 1; i <= w && have[s + i - 1] == want[i]; i++) ;
                 if (i > w) exit 0
             }
             exit 1
         }' "$WORK/excerpt" "$WORK/doc.plain" ||
        fail "README excerpt $n is not in the examples' document: $(sed -n 2p "$WORK/excerpt")"
    n=$((n + 1))
done
[ "$n" -ge 4 ] || fail "the README has only $((n - 1)) excerpts; it shows each of the three sections"
# The picture of page 1 is there and is a PNG.
grep -q '](doc/example-page.png)' "$readme" || fail "the README does not show doc/example-page.png"
[ "$(head -c 8 "$SRC/doc/example-page.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "doc/example-page.png is not a PNG"

# The long options the README lists are those of --help.
"$ZEB" --help > "$WORK/help" || fail "zeb --help: status $?"
sed -n 's/^  *\(--[a-z-]*\).*/\1/p' "$WORK/help" | sort > "$WORK/longs.got"
fenced_block_after '<!-- long options' 1 | sed -n 's/^  *\(--[a-z-]*\).*/\1/p' | sort > "$WORK/longs.want"
[ -s "$WORK/longs.got" ] || fail "zeb --help lists no long options"
cmp -s "$WORK/longs.want" "$WORK/longs.got" ||
    fail "the README's long options are not those of --help: $(diff "$WORK/longs.want" "$WORK/longs.got" | tr '\n' ' ')"

# Every package that ./setup installs is named in the README's table.
grep '^| ' "$readme" | tr ' ' '\n' > "$WORK/table.words"
for p in $(sed -n 's/^[a-z_]*=(\(.*\))$/\1/p' "$SRC/setup"); do
    grep -qxF "$p" "$WORK/table.words" || fail "the README does not list the package $p that ./setup installs"
done

echo "README: commands, usage screen, long options, packages and $((n - 1)) excerpts checked"
