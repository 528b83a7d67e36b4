(x)
{
	helper();
}
/* Takes no arguments and does nothing, so the call above has no effect. */
helper()
{
}
