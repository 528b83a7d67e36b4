/* A one-word input; its text differs from that of b.c. */
a
