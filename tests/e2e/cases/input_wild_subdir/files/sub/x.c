/* One word in a subdirectory; y.h beside it holds another. */
s
