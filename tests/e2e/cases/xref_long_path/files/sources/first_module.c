/* main calls helper, which is defined in b.c one directory up. */
main()
{
	helper();
}
