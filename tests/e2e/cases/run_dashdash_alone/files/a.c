/* One word of text with no function definition in it. */
x
