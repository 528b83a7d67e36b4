# The man page renders without warnings and documents what the program
# offers: its sections, every switch of the usage screen with its
# default, the spool file, the environment, the exit statuses, the limits.
. "$(dirname "$0")/lib.sh"

need groff groff-base
page=$SRC/doc/zeb.1

warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed on the man page: $warnings"
[ -z "$warnings" ] || fail "groff warns about the man page: $warnings"

# The page as plain text, without bold or underline.
GROFF_NO_SGR=1 groff -man -Tascii -P-c -P-b -P-u "$page" 2> "$WORK/err" |
    sed 's/.\x08//g' > "$WORK/zeb.txt"
[ ! -s "$WORK/err" ] || fail "groff -Tascii: $(cat "$WORK/err")"
text=$WORK/zeb.txt

# section NAME: the text of one section of the rendered page.
section() {
    awk -v name="$1" '/^[A-Z]/ { inside = ($0 == name); next } inside' "$text"
}

last=0
for s in NAME SYNOPSIS DESCRIPTION OPTIONS 'THE DOCUMENT' PRINTING FILES \
         ENVIRONMENT 'EXIT STATUS' LIMITS EXAMPLES 'SEE ALSO'; do
    line=$(grep -n -x "$s" "$text" | head -n 1 | cut -d: -f1)
    [ -n "$line" ] || fail "the man page has no section $s"
    [ "$line" -gt "$last" ] || fail "section $s is out of order"
    last=$line
done

# Every switch of the usage screen has its entry under OPTIONS.
set +e
"$ZEB" > /dev/null 2> "$WORK/usage"
set -e
switches=$(sed -n 's/^  *-\([^ ]\)[^ ]* .*/\1/p' "$WORK/usage" | sort -u)
[ "$(echo "$switches" | wc -l)" -ge 14 ] || fail "could not read the switches of the usage screen"
section OPTIONS > "$WORK/options"
for letter in $switches; do
    grep -q "^       -$letter" "$WORK/options" || fail "OPTIONS has no entry for -$letter"
done
grep -q '^       -t-' "$WORK/options" || fail "OPTIONS has no entry for -t-"
grep -q '^       -  ' "$WORK/options" || fail "OPTIONS has no entry for - (standard input)"

# Every long option of --help has its entry under OPTIONS too.
"$ZEB" --help > "$WORK/help" || fail "zeb --help: status $?"
longs=$(sed -n 's/^  *\(--[a-z-]*\).*/\1/p' "$WORK/help" | sort -u)
[ "$(echo "$longs" | wc -l)" -ge 10 ] || fail "could not read the long options of --help"
for opt in $longs; do
    grep -q "^       $opt\([= ]\|\$\)" "$WORK/options" || fail "OPTIONS has no entry for $opt"
done

# The defaults the usage screen shows are the ones the man page gives.
for d in $(sed -n 's/.*(default = *\([0-9]*\) .*/\1/p' "$WORK/usage"); do
    grep -q "Default: $d\." "$WORK/options" || fail "OPTIONS does not give the default $d"
done
grep -q 'Default: 1\.' "$WORK/options" || fail "OPTIONS does not give the first page number 1"

section 'THE DOCUMENT' > "$WORK/document"
toc=$(grep -n 'TABLE of CONTENTS' "$WORK/document" | head -n 1 | cut -d: -f1)
maps=$(grep -n 'MODULE INTERACTION MAP' "$WORK/document" | head -n 1 | cut -d: -f1)
listing=$(grep -n 'The listing' "$WORK/document" | head -n 1 | cut -d: -f1)
[ -n "$toc" ] && [ -n "$maps" ] && [ -n "$listing" ] &&
    [ "$toc" -lt "$maps" ] && [ "$maps" -lt "$listing" ] ||
    fail "THE DOCUMENT does not give the three sections in their order"

section FILES | grep -q 'ZEB\$' || fail "FILES does not name the spool file"
section ENVIRONMENT > "$WORK/env"
grep -q SOURCE_DATE_EPOCH "$WORK/env" || fail "ENVIRONMENT does not name SOURCE_DATE_EPOCH"
grep -q '^       TZ' "$WORK/env" || fail "ENVIRONMENT does not name TZ"

section 'EXIT STATUS' > "$WORK/status"
for s in 0 1 255 128; do
    grep -q "^       $s\b" "$WORK/status" || fail "EXIT STATUS does not give status $s"
done
for msg in 'too many files' 'No Files Found' "Can't Open Response File" \
           "Can't Open Header File" 'Insufficient Disk Space!' "Can't open temp file!" \
           "can't open temp file" 'write error (1)' 'too many table of contents entries' \
           'Memory Allocation Error' "Can't open file" 'read error on file' \
           "Can't read temp file!" 'unrecognized option' 'requires an argument' \
           'SOURCE_DATE_EPOCH is not a valid time'; do
    tr -s ' \n' '  ' < "$WORK/status" | grep -q -F "$msg" || fail "EXIT STATUS does not name '$msg'"
done

section LIMITS > "$WORK/limits"
for l in '400 files' '1024 table entries' '6143 references' '500 header bytes' '255-character lines'; do
    grep -q "^       $l" "$WORK/limits" || fail "LIMITS does not give $l"
done

section PRINTING > "$WORK/printing"
grep -q -- '--pdf=' "$WORK/printing" || fail "PRINTING does not show --pdf"
grep -q '^ *lp ' "$WORK/printing" || fail "PRINTING does not show an lp command"

# man itself renders the page from its file.
if command -v man > /dev/null 2>&1; then
    MANPAGER=cat MANWIDTH=80 man -l "$page" > "$WORK/man.out" 2> "$WORK/man.err" ||
        fail "man -l failed: $(cat "$WORK/man.err")"
    grep -q 'ZEB(1)' "$WORK/man.out" || fail "man -l did not render the page"
fi
echo "man page checked"
