/* One bare word as input text; it defines and calls nothing. */
a
