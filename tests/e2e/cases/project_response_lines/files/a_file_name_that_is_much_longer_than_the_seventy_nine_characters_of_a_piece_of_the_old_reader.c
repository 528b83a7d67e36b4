/* An empty function, called last by main in my file.c. */
far_name()
{
}
