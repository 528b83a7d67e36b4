/* xray calls zeta, which is defined in Z.c one directory up. */
xray()
{
   zeta();
}
