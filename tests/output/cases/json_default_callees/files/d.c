// Parentheses follow a number and stand in a comment, beside the call to twice, which is defined
// further down.
int scale(int x)
{
    int y;
    y = x * 320 (x);
    y = y + 1;  // 4 pairs (each side)
    y = twice (y);
    return y;
}

int twice(int n)
{
    n = n + n;
    return n;
}
