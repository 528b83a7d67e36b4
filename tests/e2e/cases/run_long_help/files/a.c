/* One empty function whose parameter x has no declared type. */
int f(x)
{
}
