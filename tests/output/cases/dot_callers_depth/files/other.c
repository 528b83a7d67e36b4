/* Returns a constant and calls nothing, so it has no callee. */
int lone(void)
{
    return 2;
}
