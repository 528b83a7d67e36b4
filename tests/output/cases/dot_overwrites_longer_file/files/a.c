/* Calls helper twice and nests twice(3) in the arguments of printf. */
static int helper(int x)
{
    return x + 1;
}

int main(void)
{
    helper(1);
    helper(2);
    printf("%d\n", twice(3));
    return 0;
}
