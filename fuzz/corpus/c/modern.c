/* What the modern reader has to follow: headers over lines, attributes,
   preprocessor branches, and names used without a call. */
#include <stdarg.h>
#define TWICE(x) \
	((x) + (x))

static int
helper (int a, const char *s)
{
	return TWICE(a) + (s != 0);
}

int sum(int n, ...) {
	va_list ap;
	int t = 0;
	va_start(ap, n);
	while (n-- > 0) t += va_arg(ap, int);
	va_end(ap);
	return t;
}

#if 0
int old(int v[10])
{
#else
int old(int v[10]) {
#endif
	return helper(v[0], "(") + sum(1, 2);
}

int (*pick(int k))(int, const char *)
{
	return k ? 0 : helper;
}

kr(a, b)
	int a;
	char *b;
{
	return old(&a) [0] + a;
}

__attribute__((unused)) static void unused_one(void) { (void)pick; }
