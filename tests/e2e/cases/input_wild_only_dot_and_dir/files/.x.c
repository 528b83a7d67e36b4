/* One word in a dot-named file; d.c/inner.c holds a different one. */
x
