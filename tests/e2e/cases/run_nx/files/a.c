/* A single word of input, without definitions or calls. */
x
