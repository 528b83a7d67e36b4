/* One word, unlike those in b.c and z.c, identifies this input. */
a
