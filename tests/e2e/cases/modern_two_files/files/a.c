/* a.c: the program */
#include <stdio.h>

static int helper(int v)
{
	return v * 2;
}

int total(int n, ...) {
	return helper(n);
}

int main(int argc, char *argv[])
{
	int (*sum)(int, ...) = total;
	/* The call through sum reaches total, which ignores the extra 2, so this prints 2. */
	printf("%d\n", sum(1, 2));
	return scale(argc);
}
