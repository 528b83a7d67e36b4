/* A single bare word stands as the whole input text. */
c
