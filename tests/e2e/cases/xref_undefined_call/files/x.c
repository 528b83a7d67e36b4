/* main calls the library's printf and then show, defined empty below. */
main()
{
	printf("hi\n");
	show();
}
show()
{
}
