/* One word of input text, copied into the run's temporary directory. */
x
