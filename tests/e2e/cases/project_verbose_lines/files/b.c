/* An empty bravo, the target of the call in a.c. */
bravo()
{
}
