#!/bin/sh
# The call graph picture of the README: doc/make-callgraph draws it from the
# bundled examples with the zeb under test, the README shows it and names
# the command, and the committed picture is a PNG.
#   callgraph_picture.sh ZEB SOURCE_DIR
. "$(dirname "$0")/../doc/lib.sh"

need dot graphviz
need od coreutils

sh "$SRC/doc/make-callgraph" "$ZEB" "$WORK/callgraph.png" || fail "doc/make-callgraph failed"
size=$(png_size "$WORK/callgraph.png")
[ -n "$size" ] || fail "doc/make-callgraph wrote no PNG"
set -- $size
[ "$1" -ge 400 ] && [ "$2" -ge 200 ] || fail "the picture is only $1 x $2"

[ -n "$(png_size "$SRC/doc/example-callgraph.png")" ] || fail "doc/example-callgraph.png is no PNG"
grep -q '](doc/example-callgraph.png)' "$SRC/README.md" || fail "the README does not show the picture"
grep -q 'doc/make-callgraph' "$SRC/README.md" || fail "the README does not name doc/make-callgraph"
echo "ok: doc/make-callgraph draws a $1 x $2 picture; the README shows doc/example-callgraph.png"
