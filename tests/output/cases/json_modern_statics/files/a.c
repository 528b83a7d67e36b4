/* Its static helper shares its name with one in b.c. */
static int helper(void)
{
    return 1;
}

int a(void)
{
    return helper();
}
