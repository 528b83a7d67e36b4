/* shared uses this file's own static helper, so shared(3) gives 4. */
static int helper(int v)
{
	return v + 1;
}

int shared(int n)
{
	return helper(n);
}
