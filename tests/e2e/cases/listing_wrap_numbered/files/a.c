/* Lines of 24, 25 and 5 characters; the second has no blank. */
aaaa bbbb cccc dddd eeee
0123456789012345678901234
short
