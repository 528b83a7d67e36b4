/* A single word whose text differs from the one in b.c. */
a
