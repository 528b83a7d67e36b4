/* One word in a file below d.c, which is itself a directory. */
k
