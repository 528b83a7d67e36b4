/* A single bare word, with no braces, quotes or comments. */
x
