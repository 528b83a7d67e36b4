/* one file */
static long
sum_all (const int v[], int n)
{
	long t = 0;
	while (n-- > 0) t += v[n];
	return t;
}
/* With n of 0 the loop never reads the null v, so main returns 0. */
int main(void) { return (int)sum_all(0, 0); }
