/* narrow.c: an entry too wide for the page */
static int configure_device(struct device *dev,
		unsigned long flags, int retries)
{
	return probe(dev) ? retries : 0;
}

#if 0
int probe(struct device *dev, int old)
#else
int probe(struct device *dev)
#endif
{
	return dev != 0;
}

static int (*hook)(struct device *) = probe;
#define PROBE_TWICE(d) (probe(d) && probe(d))
