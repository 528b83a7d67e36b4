/* Adds up three calls, two of them to names with letters outside ASCII. */
int f(void)
{
    return naÃ¯ve(1) + café(2) + puts("x");
}
