/* A one-word input; its text differs from that of a.c. */
b
