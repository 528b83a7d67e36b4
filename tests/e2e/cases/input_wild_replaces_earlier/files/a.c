/* One word that differs from those in b.c and x.h. */
a
