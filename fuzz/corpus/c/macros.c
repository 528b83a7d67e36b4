/* Function-like macros, nested uses of them and a returned function pointer among plain
   definitions. */
#define MAX(a,b) ((a)>(b)?(a):(b))
#define SQUARE(x) ((x)*(x))

DECLARE(table)

long biggest(a, b, c)
{
	return MAX(MAX(a, b), c) + SQUARE(sizeof(long));
}

int (*pick(int n))(int)
{
	return n ? biggest : 0;
}

int sum(int v[], int n)
{
	return n == 0 ? 0 : v[0] + sum(v + 1, n - 1);
}
