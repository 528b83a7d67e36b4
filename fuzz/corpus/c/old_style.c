/* Old-style definitions with declarations between header and body. */
#include <stdio.h>

static int depth = 0;

int main(argc, argv)
int argc;
char **argv;
{
	int i;

	for (i = 1; i < argc; i++)
		visit(argv[i]);
	return finish(depth);
}

void visit(name)
char *name;
{
	depth++;
	printf("%s\n", name);
}

int finish(n)
{
	return n > 0 ? 0 : 1;
}
