/* One bare word of input, with no definition or call. */
y
