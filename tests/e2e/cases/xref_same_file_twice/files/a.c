/* main calls sub, an empty function defined right after it. */
main()
{
	sub();
}
sub()
{
}
