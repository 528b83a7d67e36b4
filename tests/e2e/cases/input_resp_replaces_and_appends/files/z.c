/* One word, unlike those in a.c and b.c, identifies this input. */
z
