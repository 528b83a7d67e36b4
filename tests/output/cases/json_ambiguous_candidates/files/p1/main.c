/* Calls helper without declaring it, so the text leaves open which definition is meant. */
int run(void)
{
	return helper();
}
