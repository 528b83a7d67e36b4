/* alpha calls bravo across files; its definition is in b.c. */
alpha()
{
   bravo();
}
