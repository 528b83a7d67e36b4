/*
 * report.c - the printed report of TALLY.
 *
 * One line per word: the word, its count, its share of all words and a
 * bar as long as the count relative to the most frequent word.
 */
#include <stdio.h>
#include "tally.h"

int percent(long part, long whole)
{
    int p = 0;

    if (whole > 0)
        p = (int) ((part * 100 + whole / 2) / whole);
    return p;
}

void print_bar(long count, long widest)
{
    long len = 0;

    if (widest > 0)
        len = count * BAR_WIDTH / widest;
    if (len == 0 && count > 0)
        len = 1;
    while (len-- > 0)
        putchar('#');
}

void print_entry(const struct entry *e, long total, long widest)
{
    int share;

    share = percent(e->count, total);
    printf("%-20s %8ld %3d%%  ", e->word, e->count, share);
    print_bar(e->count, widest);
    putchar('\n');
}

void print_report(struct table *t, long top)
{
    long widest = 0;
    long i;

    if (t->sorted[0] != NULL)
        widest = t->sorted[0]->count;
    printf("%ld words, %ld different\n\n", t->total, t->distinct);
    for (i = 0; i < top && t->sorted[i] != NULL; i++)
        print_entry(t->sorted[i], t->total, widest);
}
