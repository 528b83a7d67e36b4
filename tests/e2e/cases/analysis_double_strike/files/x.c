/* main calls the empty static helper, which is defined after it. */
int main()
{
	helper();
}
static int	helper(void)
{
}
