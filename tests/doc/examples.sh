# The bundled examples are a real C program that ZEB reads as intended:
# the sources compile and run, every function header is found, and the
# calls between the files show in the module map.
. "$(dirname "$0")/lib.sh"

CC=${1:-cc}
copy_examples "$WORK"
ex=$WORK/examples

# The response file names the C sources.
[ "$(cat "$ex/files.lst" | tr '\n' ' ')" = "main.c words.c table.c report.c " ] ||
    fail "files.lst does not name the four C files"
[ "$(grep -c '' "$ex/header.txt")" -ge 1 ] || fail "header.txt has no complete line"

if command -v "$CC" > /dev/null 2>&1; then
    (cd "$ex" && "$CC" -o "$WORK/tally" main.c words.c table.c report.c) > "$WORK/cc.log" 2>&1 ||
        fail "the examples do not compile: $(tail -5 "$WORK/cc.log")"
    printf 'The cat and THE dog and the bird\n' | "$WORK/tally" -2 > "$WORK/tally.out"
    printf '%s\n' '8 words, 5 different' '' \
        'the                         3  38%  ########################################' \
        'and                         2  25%  ##########################' > "$WORK/tally.want"
    cmp -s "$WORK/tally.out" "$WORK/tally.want" || {
        diff "$WORK/tally.want" "$WORK/tally.out" >&2
        fail "the example program counts wrongly"
    }
else
    echo "no C compiler '$CC': the compile check is left out"
fi

(cd "$ex" && SOURCE_DATE_EPOCH=0 "$ZEB" -t -hheader.txt -@files.lst > "$WORK/doc.txt" 2> "$WORK/err") ||
    fail "zeb -t on the examples: status $?"
no_spool_left "$ex"

# Every definition of the four files, as it stands on its header line,
# followed by the dots or the blank before its page number.
for header in \
    'static void usage(const char *name)' \
    'static long parse_top(const char *arg)' \
    'static int process_file(struct table *t, const char *name)' \
    'int main(int argc, char **argv)' \
    'int is_word_char(int c)' \
    'int fold_case(int c)' \
    'int next_word(FILE *in, char *word, int size)' \
    'long count_words(struct table *t, FILE *in)' \
    'void table_init(struct table *t)' \
    'unsigned hash_name(const char *word)' \
    'struct entry *table_find(struct table *t, const char *word)' \
    'struct entry *table_add(struct table *t, const char *word)' \
    'static int compare_entries(const void *a, const void *b)' \
    'int table_sort(struct table *t)' \
    'int percent(long part, long whole)' \
    'void print_bar(long count, long widest)' \
    'void print_entry(const struct entry *e, long total, long widest)' \
    'void print_report(struct table *t, long top)'; do
    grep -q -F " $header " "$WORK/doc.txt" || fail "the table of contents lacks «$header»"
done
entries=$(awk '/^TABLE of CONTENTS/ { on = 1; next } /\f/ { on = 0 } on && / [0-9]+$/' "$WORK/doc.txt" | wc -l)
[ "$entries" = 18 ] || fail "the table of contents has $entries definitions, not 18"

# main.c calls into words.c (count_words, first met in process_file),
# itself, table.c and report.c, in that order.
row=$(grep '^          main\.c  ' "$WORK/doc.txt" | head -n 1)
[ "$(echo "$row" | tr -s ' ')" = " main.c words.c main.c table.c " ] ||
    fail "the module map row of main.c is «$row»"
echo "examples checked"
