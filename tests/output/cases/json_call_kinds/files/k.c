/*
 * Uses its functions in different ways: twice is called by name and through the pointer step,
 * while compare is handed to qsort and never called by name here.
 */
#include <stdio.h>
#include <stdlib.h>

static int compare(const void *a, const void *b)
{
    return *(const int *)a - *(const int *)b;
}

static int twice(int x)
{
    return 2 * x;
}

int sort(int *v, size_t n, FILE *out)
{
    int (*step)(int) = twice;
    qsort(v, n, sizeof *v, compare);
    if (v == NULL)
        return EXIT_FAILURE;
    fprintf(out, "%d\n", step(v[0]));
    return twice(n);
}
