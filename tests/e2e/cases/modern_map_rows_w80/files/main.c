/* Five functions return 1 to 5, and main returns their sum, 15. */
int alpha(void) { return 1; }
int bravo(void) { return 2; }
int charlie(void) { return 3; }
int delta(void) { return 4; }
int echo(void) { return 5; }
int main(void)
{
	return alpha() + bravo() + charlie() + delta() + echo();
}
