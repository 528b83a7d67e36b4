/* f has a tab between its parameters and calls g, whose parameter has no declared type. */
int f(int a,	int b)
{
	g(a);
}
int g(x)
{
}
