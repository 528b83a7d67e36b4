/*
 * words.c - splitting text into words for TALLY.
 *
 * A word is a run of letters, digits and apostrophes; it is folded to
 * lower case and cut to MAX_WORD - 1 characters.
 */
#include <ctype.h>
#include "tally.h"

int is_word_char(int c)
{
    int yes;

    yes = isalnum(c) || c == '\'';
    return yes;
}

int fold_case(int c)
{
    if (c >= 'A' && c <= 'Z')
        c = c - 'A' + 'a';
    return c;
}

/* Reads the next word of in into word; returns its length, 0 at the end. */
int next_word(FILE *in, char *word, int size)
{
    int c;
    int len = 0;

    do
        c = getc(in);
    while (c != EOF && !is_word_char(c));

    while (c != EOF && is_word_char(c)) {
        if (len < size - 1)
            word[len++] = (char) fold_case(c);
        c = getc(in);
    }
    word[len] = '\0';
    return len;
}

long count_words(struct table *t, FILE *in)
{
    char word[MAX_WORD];
    long words = 0;

    while (next_word(in, word, MAX_WORD) > 0) {
        if (table_add(t, word) == NULL)
            break;
        words++;
    }
    t->total += words;
    return words;
}
