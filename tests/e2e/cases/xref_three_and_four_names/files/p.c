/* pa calls one function from each of q.c, r.c and s.c, in that order. */
pa()
{
	qa();
	ra();
	sa();
}
