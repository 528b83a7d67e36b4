/* Holds x where b.c holds y, which keeps the two inputs distinguishable. */
x
