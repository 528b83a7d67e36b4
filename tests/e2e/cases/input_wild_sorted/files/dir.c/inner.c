/* Holds k, one level down in a directory named dir.c. */
k
