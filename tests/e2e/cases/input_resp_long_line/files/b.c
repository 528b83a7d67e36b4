/* Minimal input of one word, different from the one in a.c. */
b
