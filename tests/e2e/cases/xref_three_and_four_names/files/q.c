/* qa calls itself and pa, which calls it back, besides ra and sa. */
qa()
{
	pa();
	qa();
	ra();
	sa();
}
