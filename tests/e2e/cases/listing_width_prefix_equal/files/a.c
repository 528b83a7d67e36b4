/* The shortest useful line: one character of text to print. */
x
