/* An empty alpha, defined in a header and called from Z.c. */
alpha()
{
}
