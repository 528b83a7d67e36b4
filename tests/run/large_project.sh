#!/bin/sh
# A project of more than a thousand files, which a run takes in the ways
# that pay only for many: it shares its work out among threads (the files
# read ahead, the linking, the labels and the rows of the maps in parts),
# numbers the names where the files are read ahead, and its spool points at
# the lines of the files read ahead, which the copy makes again.
# - The same run on one processor, where it makes no thread, gives the same
#   documents: the text in both modes' layouts, the JSON and the graph.
# - Its listing is the listing of the same files taken a few hundred at a
#   time (a spool of their lines), with -q so that each file's pages are
#   numbered on their own: plain, numbered, and on a narrow page where long
#   lines wrap; with tabs, and a file that holds a zero byte.
# The project is made here: directories of files whose functions call each
# other, statics of one name in every file, a function of one name in every
# directory (so that a use from outside them is ambiguous), library calls
# and functions used as values.
#   large_project.sh ZEB SOURCE_DIR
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
dirs, files_a_dir, functions_a_file, calls_a_function = 26, 40, 5, 30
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
                elif pick < 0.95:
                    out.append(f"    use(&{rng.choice(globals_)}, helper);")
                else:
                    out.append("\tif (x)\t\tx = " + "x + 1 " * rng.randrange(1, 40) + ";\t/* long */")
            out.append("    return x;\n}\n")
        open(f"{top}/d{d}/f{f}.c", "w").write("\n".join(out))
out = ["int main(void)\n{"] + ["    probe(1);"] * 50 + ["    return 0;\n}\n"]
open(f"{top}/main.c", "w").write("\n".join(out))
open(f"{top}/d0/zero.c", "wb").write(b"int z(void)\n{\n\treturn 0;\0 here\n}\n")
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

# The listing from the first page of the files on, taken in parts of 300.
python3 - "$ZEB" "$WORK/tree" <<'PY' || fail "the listing of the whole project is not that of its parts"
import os, subprocess, sys
zeb, top = sys.argv[1], sys.argv[2]
files = sorted(os.path.relpath(os.path.join(d, f), top) for d, _, fs in os.walk(top) for f in fs)
assert len(files) > 1024, len(files)
def listing(out):
    at = out.find(b"Section ")
    return out[out.rfind(b"\f", 0, at):]
for switches in ([], ["-n"], ["-w80", "-l40"]):
    def run(names, first):
        r = subprocess.run([zeb, "--modern", "-t-", "-q%d" % first] + switches + names, cwd=top,
                           capture_output=True)
        assert r.returncode == 0, r.stderr
        return listing(r.stdout)
    whole = run(files, 1)
    parts = [run(files[s:s + 300], s + 1) for s in range(0, len(files), 300)]
    # (each part ends with the form feed that the next one begins with)
    joined = b"".join(p[:-1] for p in parts[:-1]) + parts[-1]
    if whole != joined:
        at = next((i for i in range(min(len(whole), len(joined))) if whole[i] != joined[i]), None)
        print("FAILED: %s: the listings part at byte %s" % (" ".join(switches) or "plain", at), file=sys.stderr)
        sys.exit(1)
PY
echo "ok: the same documents on one processor and on $(nproc), $calls calls; the listing that of its parts"
