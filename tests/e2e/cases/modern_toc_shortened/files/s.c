/* Hands its device to probe, which returns 1 for a non-null pointer and 0 for null. */
int configure_the_device(struct device *device, unsigned long flags, int retries, void *context)
{
	return probe(device);
}

static inline const unsigned long long int very_long_prefix_function_name(void)
{
	return 0;
}

int probe(struct device *device)
{
	return device != 0;
}
