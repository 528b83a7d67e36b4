first()
{
	second();
}
/* filler */
/* more */
second()
{
}
