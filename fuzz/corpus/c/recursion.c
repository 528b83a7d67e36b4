/* Self-recursion, plus calls whose names differ only in case. */
unsigned fib(n)
unsigned n;
{
	if (n < 2)
		return n;
	return fib(n - 1) + fib(n - 2);
}

unsigned Fib(n)
{
	return FIB(n) + fib(n);
}

int main()
{
	while (fib(10) != 55)
		;
	return Fib(3) == 0;
}
