/* An empty function in a file below a dot-named directory. */
hidden()
{
}
