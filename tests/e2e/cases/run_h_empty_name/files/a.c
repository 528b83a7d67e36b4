/* A single word makes up the whole input of this case. */
x
