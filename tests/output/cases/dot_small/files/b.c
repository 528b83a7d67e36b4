/* Calls itself for n above 100; HELPER is in capitals. */
int twice(int n)
{
    if (n > 100) n = twice(n / 2);
    return n * HELPER(2);
}
