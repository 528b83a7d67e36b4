/* Tabs between tokens, a whole function on one line, and a string and an identifier of unusual
   length. */
int	wide(a,	b)
{
		return	combine(a, b, "a rather long string so that this line goes on well past the usual width of a page of the listing, with words to break at", 12345678);
}
int narrow(x) { return x; }
char *nothing_but_a_very_long_identifier_that_runs_on_and_on_without_any_blank_at_all_until_it_passes_the_page_width_of_one_hundred_and_thirty_two_columns_surely(v)
{
	return wide(v, v);
}
