/* The empty helper called by main in sources/first_module.c. */
helper()
{
}
