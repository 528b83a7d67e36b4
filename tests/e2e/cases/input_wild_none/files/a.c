/* One word of input text that contains no definition or call. */
a
