/* Holds y where a.c holds x, which keeps the two inputs distinguishable. */
y
