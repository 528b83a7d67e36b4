/* One bare word of input that defines and calls nothing. */
x
