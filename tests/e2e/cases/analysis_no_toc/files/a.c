/* main calls zeta, then alpha; both are empty and defined below it. */
int main()
{
	zeta(1);
	alpha();
}
void zeta(n)
{
}
int alpha()
{
}
