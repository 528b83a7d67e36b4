/* A lone empty main, written without a return type. */
main()
{
}
