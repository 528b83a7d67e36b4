/* An empty function, called first by main in my file.c. */
util()
{
}
