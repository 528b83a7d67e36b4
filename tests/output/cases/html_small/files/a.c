/* a.c: <main> & its helper */
static int helper(int x)
{
    return x + 1;
}

int main(void)
{
    return helper(1) + twice(2);
}
