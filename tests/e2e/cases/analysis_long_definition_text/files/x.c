/* Four empty functions; names with parameter lists run 47, 48 and 50 characters in the first
   three. */
one_less_than_forty_eight_characters_long_fn(x)
{
}
exactly_forty_eight_characters_long_name_abc(xy)
{
}
more_than_forty_eight_characters_long_name_abc(xy)
{
}
static unsigned long int fn()
{
}
