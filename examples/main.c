/*
 * main.c - command line of TALLY, the word-frequency counter.
 *
 *     tally [-N] [file ...]
 *
 * Counts the words of the named files (or of standard input) and
 * prints the N most frequent ones, 10 by default.
 */
#include <stdio.h>
#include <stdlib.h>
#include "tally.h"

static void usage(const char *name);
static long parse_top(const char *arg);
static int process_file(struct table *t, const char *name);

static void usage(const char *name)
{
    fprintf(stderr, "usage: %s [-N] [file ...]\n", name);
    exit(2);
}

static long parse_top(const char *arg)
{
    long n = 0;

    while (*arg >= '0' && *arg <= '9') {
        n = n * 10 + (*arg - '0');
        arg++;
    }
    if (*arg != '\0' || n <= 0)
        n = -1;
    return n;
}

static int process_file(struct table *t, const char *name)
{
    FILE *in;
    long words;

    in = fopen(name, "r");
    if (in == NULL) {
        perror(name);
        return 1;
    }
    words = count_words(t, in);
    fclose(in);
    fprintf(stderr, "%s: %ld words\n", name, words);
    return 0;
}

int main(int argc, char **argv)
{
    struct table t;
    long top = 10;
    int failed = 0;
    int i = 1;

    if (argc > 1 && argv[1][0] == '-' && argv[1][1] != '\0') {
        top = parse_top(argv[1] + 1);
        if (top < 0)
            usage(argv[0]);
        i = 2;
    }
    table_init(&t);
    if (i >= argc)
        count_words(&t, stdin);
    for (; i < argc; i++)
        failed |= process_file(&t, argv[i]);
    if (table_sort(&t) != 0) {
        fprintf(stderr, "%s: out of memory\n", argv[0]);
        return 1;
    }
    print_report(&t, top);
    return failed;
}
