/*
 * tally.h - shared declarations of the word-frequency counter TALLY.
 *
 * TALLY reads text, counts how often each word occurs (ignoring case)
 * and prints the most frequent words with a small bar chart.
 */
#ifndef TALLY_H
#define TALLY_H

#include <stdio.h>

#define MAX_WORD    32      /* longest word kept, terminator included */
#define TABLE_SIZE  211     /* buckets of the hash table (a prime)    */
#define BAR_WIDTH   40      /* columns of the longest bar             */

struct entry {
    char word[MAX_WORD];
    long count;
    struct entry *next;     /* next entry in the same bucket */
};

struct table {
    struct entry *buckets[TABLE_SIZE];
    struct entry **sorted;  /* filled by table_sort */
    long distinct;          /* number of different words */
    long total;             /* number of words read      */
};

/* words.c */
int next_word(FILE *in, char *word, int size);
int is_word_char(int c);
int fold_case(int c);
long count_words(struct table *t, FILE *in);

/* table.c */
void table_init(struct table *t);
unsigned hash_name(const char *word);
struct entry *table_find(struct table *t, const char *word);
struct entry *table_add(struct table *t, const char *word);
int table_sort(struct table *t);

/* report.c */
void print_report(struct table *t, long top);
void print_entry(const struct entry *e, long total, long widest);
void print_bar(long count, long widest);
int percent(long part, long whole);

#endif
