/* The empty helper that main in sources/first_module.c calls. */
helper()
{
}
