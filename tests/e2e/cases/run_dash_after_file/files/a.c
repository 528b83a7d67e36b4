/* A one-word input, enough to give the listing some text. */
x
