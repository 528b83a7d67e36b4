/* One bare word, with nothing in it to cross-reference. */
x
