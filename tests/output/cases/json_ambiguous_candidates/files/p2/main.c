/* Calls helper twice in one expression, so both calls share a line and a callee name. */
int run(void)
{
	return helper() + helper();
}
