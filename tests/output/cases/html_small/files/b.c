/* Doubles its argument and calls nothing; the product must fit an int. */
int twice(int n)
{
    return n * 2;
}
