/* One word of input that opens no block, string or comment. */
x
