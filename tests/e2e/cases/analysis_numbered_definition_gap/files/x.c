/* Two empty functions, neither of which calls the other. */
int a()
{
}
int b()
{
}
