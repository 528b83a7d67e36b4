/* A one-word input with neither a definition nor a call. */
s
