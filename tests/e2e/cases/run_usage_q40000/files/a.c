/* One bare word, and no call that could form a reference. */
x
