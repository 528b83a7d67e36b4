/* Holds d, so text from this dot-named file can be recognized. */
d
