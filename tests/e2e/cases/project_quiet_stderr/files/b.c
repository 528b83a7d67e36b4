/* The empty bravo that alpha in a.c calls. */
bravo()
{
}
