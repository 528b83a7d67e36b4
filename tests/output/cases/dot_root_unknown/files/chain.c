/* f calls g, g calls h and x, and h calls k; u reaches k without passing through the others. */
int k(void)
{
    return 0;
}

int h(void)
{
    return k();
}

int x(void)
{
    return 1;
}

int g(void)
{
    return h() + x();
}

int f(void)
{
    return g();
}

int u(void)
{
    return k();
}
