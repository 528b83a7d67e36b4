/* beta hands s to gamma, which is empty, before calling alpha. */
char *beta(s)
{
	gamma(s);
	alpha();
}
gamma(s)
{
}
