/* A one-word input that sits inside a directory named like a file. */
x
