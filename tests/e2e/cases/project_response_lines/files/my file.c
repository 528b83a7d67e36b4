/* main calls util from lib/util.c, then far_name from the long-named file. */
main()
{
   util();
   far_name();
}
