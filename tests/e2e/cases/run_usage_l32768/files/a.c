/* A single word, copied beside the run before zeb starts. */
x
