/* One word in a file below b.c, which is a directory here. */
z
