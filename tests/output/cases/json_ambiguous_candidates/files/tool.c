/* Calls run, a name that both p1 and p2 define with external linkage. */
int check(void)
{
	return run();
}
