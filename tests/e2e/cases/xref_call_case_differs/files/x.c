/* C names are case-sensitive, so ReadData called here is not the readdata below. */
main()
{
	ReadData();
}
readdata()
{
}
