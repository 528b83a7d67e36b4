/* Has the same header as the helper in p1 but returns 2. */
int helper(void)
{
	return 2;
}
