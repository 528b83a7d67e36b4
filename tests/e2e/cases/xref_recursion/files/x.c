/* fact calls itself with n - 1 and multiplies the result by n. */
fact(n)
{
	return n * fact(n - 1);
}
