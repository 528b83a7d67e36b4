/* One word, unlike those in a.c and z.c, identifies this input. */
b
