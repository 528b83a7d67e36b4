/* A one-line, one-word input with no block structure. */
x
