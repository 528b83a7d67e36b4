/* A one-word input; there is no function here to index. */
x
