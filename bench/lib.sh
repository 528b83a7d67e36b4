# shellcheck shell=bash
# Helpers that bench/run and bench/kernel share; sourced, not run.
#   BENCH_NAME   the word that starts every message (set before sourcing)
#   HERE, REPO, CACHE   the bench folder, the checkout, the benchmark cache

say() { printf '%s: %s\n' "$BENCH_NAME" "$*" >&2; }
die() { printf '%s: error: %s\n' "$BENCH_NAME" "$*" >&2; exit 1; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"
    elif command -v sudo >/dev/null 2>&1; then sudo "$@"
    else return 1
    fi
}

apt_updated=0
apt_install() {  # apt_install PACKAGE...; never fails
    if [ "$apt_updated" -eq 0 ]; then
        as_root apt-get update -qq >/dev/null 2>&1 || true
        apt_updated=1
    fi
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq "$@" >/dev/null 2>&1 || true
}

need() {  # need COMMAND PACKAGE: install when missing, fail when still missing
    command -v "$1" >/dev/null 2>&1 && return 0
    say "installing $2"
    apt_install "$2"
    command -v "$1" >/dev/null 2>&1 || die "$1 is needed (Debian package $2)"
}

want() {  # want COMMAND PACKAGE: install when missing, carry on without it
    command -v "$1" >/dev/null 2>&1 && return 0
    say "installing $2 (optional)"
    apt_install "$2"
    command -v "$1" >/dev/null 2>&1
}

need_time() {
    [ -x /usr/bin/time ] || { say "installing time"; apt_install time; }
    [ -x /usr/bin/time ] || die "/usr/bin/time is needed (Debian package time)"
}

# find_zeb: sets ZEB to the binary to measure: $ZEB when set, else a Release
# build of this checkout in $ZEB_BENCH_BUILD (default $CACHE/build-release).
find_zeb() {
    if [ -z "${ZEB:-}" ]; then
        local build=${ZEB_BENCH_BUILD:-$CACHE/build-release} log
        need cmake cmake
        say "building zeb (Release) in $build"
        log=$(mktemp)
        if ! { cmake -S "$REPO" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEB_TESTS=OFF &&
               cmake --build "$build" --target zeb -j6; } > "$log" 2>&1; then
            tail -n 30 "$log" >&2
            rm -f "$log"
            die "the build of zeb failed"
        fi
        rm -f "$log"
        ZEB=$build/zeb
    fi
    [ -x "$ZEB" ] || die "no zeb binary at $ZEB"
    ZEB=$(realpath "$ZEB")
    export ZEB
}

# supports DIR SWITCH...: whether zeb accepts the switches, tried on a tiny
# C file in the scratch folder DIR.  A zeb that does not know a switch ends
# with status 1 and its usage screen (or an "unrecognized option" message);
# any other outcome counts as accepted.
supports() {
    local dir=$1 rc=0; shift
    mkdir -p "$dir/probe"
    printf 'int f(void)\n{\n    return g(1);\n}\n' > "$dir/probe/t.c"
    (cd "$dir/probe" && timeout 20 "$ZEB" "$@" t.c < /dev/null > out.txt 2> err.txt) || rc=$?
    if [ "$rc" -eq 1 ] && grep -qiE 'usage|unrecognized option|unknown option|invalid option' "$dir/probe/err.txt"; then
        return 1
    fi
    [ "$rc" -ne 124 ]
}

# peak_rss_kib FILE: the peak resident set in KiB from /usr/bin/time -v's FILE.
peak_rss_kib() { sed -n 's/.*Maximum resident set size (kbytes): *//p' "$1"; }

# calc EXPRESSION: floating-point arithmetic.
calc() { python3 -c "print($1)"; }
mib() { [ -n "$1" ] && calc "'%.1f' % ($1 / 1024)" || echo "-"; }
