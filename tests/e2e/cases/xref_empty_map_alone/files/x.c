/*
 * Declares one global, which starts at zero, and defines no functions.
 */
#include <stdio.h>
int counter;
