/* A single word of text, available in the run's working directory. */
x
