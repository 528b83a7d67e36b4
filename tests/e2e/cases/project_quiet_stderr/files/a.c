/* alpha makes one call, to the bravo defined in b.c. */
alpha()
{
   bravo();
}
