/* A function with a 25-character name calls small, which is empty. */
abcdefghijklmnopqrstuvwxy()
{
	small();
}
small()
{
}
