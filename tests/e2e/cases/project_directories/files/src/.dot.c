/* An empty function in a file whose name starts with a dot. */
dot()
{
}
