/* f holds a single call, g(1), and returns its result. */
int f(void)
{
    return g(1);
}
