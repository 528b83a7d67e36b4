/* An empty function that no sibling in this case calls. */
bravo()
{
}
