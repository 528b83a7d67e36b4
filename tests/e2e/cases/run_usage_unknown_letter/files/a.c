/* One word of input, without a definition, call or declaration. */
x
