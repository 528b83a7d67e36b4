/* main makes one call, to the helper defined in b.c. */
main()
{
	helper();
}
