/*
 * table.c - the hash table of words for TALLY.
 *
 * Words are kept in chained buckets; table_sort makes an array of all
 * entries ordered by falling count, then by word.
 */
#include <stdlib.h>
#include <string.h>
#include "tally.h"

static int compare_entries(const void *a, const void *b);

void table_init(struct table *t)
{
    int i;

    for (i = 0; i < TABLE_SIZE; i++)
        t->buckets[i] = NULL;
    t->sorted = NULL;
    t->distinct = 0;
    t->total = 0;
}

unsigned hash_name(const char *word)
{
    unsigned h = 0;

    /* Each step multiplies the sum so far by 31 and adds a byte, so "ab" gives 97 * 31 + 98 = 3105
       and slot 3105 % 211 = 151. Long words wrap around, which is well defined for unsigned. The
       cast keeps bytes above 127 from being added as negative values. */
    while (*word != '\0')
        h = h * 31 + (unsigned char) *word++;
    return h % TABLE_SIZE;
}

struct entry *table_find(struct table *t, const char *word)
{
    struct entry *e;
    unsigned slot;

    slot = hash_name(word);
    for (e = t->buckets[slot]; e != NULL; e = e->next)
        if (strcmp(e->word, word) == 0)
            break;
    return e;
}

struct entry *table_add(struct table *t, const char *word)
{
    struct entry *e;
    unsigned slot;

    e = table_find(t, word);
    if (e == NULL) {
        e = malloc(sizeof *e);
        if (e == NULL)
            return NULL;
        /* strncpy writes no terminator when the word fills the space, hence the next line. Words
           should arrive already cut to MAX_WORD - 1, as next_word does, because table_find
           compares the whole word with the stored one. */
        strncpy(e->word, word, MAX_WORD - 1);
        e->word[MAX_WORD - 1] = '\0';
        /* Starts at 0 because the increment below serves new and known words alike. */
        e->count = 0;
        slot = hash_name(word);
        e->next = t->buckets[slot];
        t->buckets[slot] = e;
        t->distinct++;
    }
    e->count++;
    return e;
}

static int compare_entries(const void *a, const void *b)
{
    /* qsort passes pointers to array elements, which are themselves pointers to entries. */
    const struct entry *x = *(const struct entry * const *) a;
    const struct entry *y = *(const struct entry * const *) b;
    int order;

    if (x->count != y->count)
        return x->count > y->count ? -1 : 1;
    order = strcmp(x->word, y->word);
    return order;
}

/* Fills t->sorted; returns 0, or -1 when no memory is left. */
int table_sort(struct table *t)
{
    struct entry *e;
    long n = 0;
    int i;

    /* The extra element holds the NULL at which print_report stops. */
    t->sorted = malloc((t->distinct + 1) * sizeof *t->sorted);
    if (t->sorted == NULL)
        return -1;
    for (i = 0; i < TABLE_SIZE; i++)
        for (e = t->buckets[i]; e != NULL; e = e->next)
            t->sorted[n++] = e;
    t->sorted[n] = NULL;
    qsort(t->sorted, (size_t) n, sizeof *t->sorted, compare_entries);
    return 0;
}
