/* An empty function definition; its body makes no calls. */
int f(x)
{
}
