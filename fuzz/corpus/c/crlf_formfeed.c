int crlf(x)
{
	return other(x);
}
int other(y)
{
	return y;
}