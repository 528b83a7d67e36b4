/* zeta calls alpha, whose definition is in a.h beside it. */
zeta()
{
   alpha();
}
