/* run adds its own helper's n to shared's n + 1, so run(3) gives 7. */
static int helper(int v)
{
	return v;
}

int run(int n)
{
	return helper(n) + shared(n);
}
