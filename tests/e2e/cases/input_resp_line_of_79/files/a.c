/* One bare word, unlike the word b.c holds. */
a
