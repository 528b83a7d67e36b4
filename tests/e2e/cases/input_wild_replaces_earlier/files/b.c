/* One word that differs from those in a.c and x.h. */
b
