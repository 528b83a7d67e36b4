/* One word, distinct from b.c, so listed text shows its source. */
a
