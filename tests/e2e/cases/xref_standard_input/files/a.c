/* An empty function that makes no calls of its own. */
lib()
{
}
