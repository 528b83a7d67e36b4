/* Minimal input of one word, with no function to index. */
a
