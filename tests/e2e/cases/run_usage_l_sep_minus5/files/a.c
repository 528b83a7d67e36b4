/* One word of text, present in the directory where zeb runs. */
x
