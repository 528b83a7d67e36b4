/* main calls reader from r.c first, then the empty util below. */
main()
{
	reader();
	util();
}
util()
{
}
