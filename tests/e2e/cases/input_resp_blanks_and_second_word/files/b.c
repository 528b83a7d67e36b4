/* A single word that tells this input apart from a.c. */
b
