/* This helper returns 2, so b() gives 2 + 1 = 3. */
static int helper(void)
{
    return 2;
}

int b(void)
{
    return helper() + a();
}
