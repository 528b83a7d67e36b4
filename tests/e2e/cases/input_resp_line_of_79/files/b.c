/* One bare word, unlike the word a.c holds. */
b
