#!/bin/sh
# A project large enough that the run shares its work out among threads
# (the files read ahead, the linking, the labels and the rows of the maps in
# parts) gives the same documents as the same run on one processor, where
# it makes no thread: the text in both modes' layouts, the JSON and the
# graph. The project is made here: directories of files whose functions
# call each other, statics of one name in every file, a function of one
# name in every directory (so that a use from outside them is ambiguous),
# library calls and functions used as values.
#   threads.sh ZEB SOURCE_DIR
. "$(dirname "$0")/../doc/lib.sh"

need taskset util-linux
need python3 python3
[ "$(nproc)" -ge 2 ] || skip "one processor: no threads to compare with"
case $ZEB in /*) ;; *) ZEB=$PWD/$ZEB ;; esac
export SOURCE_DATE_EPOCH=0 TZ=UTC

python3 - "$WORK/tree" <<'PY'
import os, random, sys
top = sys.argv[1]
rng = random.Random(7)
dirs, files_a_dir, functions_a_file, calls_a_function = 10, 40, 5, 70
globals_ = [f"g_{d}_{f}_{k}" for d in range(dirs) for f in range(files_a_dir) for k in range(functions_a_file - 2)]
for d in range(dirs):
    os.makedirs(f"{top}/d{d}", exist_ok=True)
    for f in range(files_a_dir):
        out = []
        for k in range(functions_a_file):
            name = "helper" if k == 0 else "probe" if k == 1 else f"g_{d}_{f}_{k - 2}"
            out.append(("static " if k == 0 else "") + f"int {name}(int x)\n{{")
            for c in range(calls_a_function):
                pick = rng.random()
                if pick < 0.55:
                    out.append(f"    x += {rng.choice(globals_)}(x);")
                elif pick < 0.7:
                    out.append("    x += helper(x) + probe(x);")
                elif pick < 0.85:
                    out.append('    printf("%d", x);')
                else:
                    out.append(f"    use(&{rng.choice(globals_)}, helper);")
            out.append("    return x;\n}\n")
        open(f"{top}/d{d}/f{f}.c", "w").write("\n".join(out))
out = ["int main(void)\n{"] + ["    probe(1);"] * 50 + ["    return 0;\n}\n"]
open(f"{top}/main.c", "w").write("\n".join(out))
PY

# run LABEL ARGS...: the documents of one run on every processor and on one.
run() {
    label=$1
    shift
    (cd "$WORK/tree" && "$ZEB" "$@" > "$WORK/$label.many" 2> "$WORK/$label.many.err") ||
        fail "$label: zeb $* exited with status $?"
    (cd "$WORK/tree" && taskset -c 0 "$ZEB" "$@" > "$WORK/$label.one" 2> "$WORK/$label.one.err") ||
        fail "$label: zeb $* on one processor exited with status $?"
    cmp -s "$WORK/$label.many" "$WORK/$label.one" || fail "$label: the threads change the document"
    cmp -s "$WORK/$label.many.err" "$WORK/$label.one.err" || fail "$label: the threads change the messages"
}
run text --modern -t .
run narrow --modern -t -w80 -s .
run listing --modern -n .
run json --modern --json=- .
run dot --modern --dot=- .

# It is large enough to be shared out: more than two parts of the linking's
# references, rows of the maps for more than one part.
calls=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["calls"]))' "$WORK/json.many")
[ "$calls" -gt 131072 ] || fail "only $calls calls: too few for the linking to be shared out"
echo "ok: the same documents on one processor and on $(nproc), $calls calls"
