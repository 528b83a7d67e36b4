/* b.c: the scaling */
static int
helper (int v)
{
	/* Static linkage keeps this apart from the helper in a.c, which doubles. */
	return v + 1;
}

#if WIDE
int scale(long x)
#else
int scale(int x)
#endif
{
	return helper(x) + count(x, 1);
}

long count(a, b)
	int a;
	long b;
{
	return a * b;
}
