/* Subtracts the right key from the left, so equal keys give 0. */
static int
compare_entries(const struct entry *left,
		const struct entry *right)
{
	return left->key - right->key;	/* ascending */
}
