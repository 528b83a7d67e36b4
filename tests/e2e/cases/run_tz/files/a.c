/* A one-word input that contains no function and no call. */
x
