/* The empty reader that main in m.c calls before util. */
reader()
{
}
