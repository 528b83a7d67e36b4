/* Two empty functions with no call in either direction. */
alpha()
{
}
beta()
{
}
