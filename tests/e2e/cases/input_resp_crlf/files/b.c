/* One word, distinct from a.c, so listed text shows its source. */
b
