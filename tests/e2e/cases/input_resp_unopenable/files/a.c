/* A single bare word, with no function definition around it. */
a
