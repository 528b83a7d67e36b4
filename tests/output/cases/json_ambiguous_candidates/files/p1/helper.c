/* Returns 1, where the function of the same name in p2 returns 2. */
int helper(void)
{
	return 1;
}
