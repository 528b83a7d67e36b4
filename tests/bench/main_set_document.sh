#!/bin/sh
# The main set's documents against the checksums recorded before the speed
# work began (bench/checksums.txt).
#   main_set_document.sh ZEB SOURCE_DIR
# Needs the inputs of bench/corpus; without them it is skipped (status 77).
set -eu
zeb=$1
case $zeb in /*) ;; *) zeb=$PWD/$zeb ;; esac
src=$(cd "$2" && pwd)
cache=${ZEB_BENCH_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zeb-bench}
list=$cache/lists/main.list
if [ ! -s "$list" ] || [ ! -d "$cache/work" ]; then
    echo "SKIPPED: no main set in $cache (bench/corpus fetches it)"
    exit 77
fi
cd "$cache/work"
files=$(cat "$list")
for f in $files; do
    [ -r "$f" ] || { echo "SKIPPED: $f of the main set is missing"; exit 77; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
while read -r want switches; do
    case $want in '#'*|'') continue ;; esac
    # shellcheck disable=SC2086  # switches and file names split on purpose
    SOURCE_DATE_EPOCH=0 TZ=UTC "$zeb" $switches $files < /dev/null > "$tmp/doc" 2> /dev/null || {
        echo "FAIL: zeb $switches exited with status $?"
        exit 1
    }
    got=$(sha256sum < "$tmp/doc" | cut -c1-16)
    if [ "$got" = "$want" ]; then
        echo "ok: zeb ${switches:-(no switches)}: $got"
    else
        echo "FAIL: zeb ${switches:-(no switches)}: $got, recorded $want"
        exit 1
    fi
done < "$src/bench/checksums.txt"
