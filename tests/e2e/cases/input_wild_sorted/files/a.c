/* Holds a, which no neighbouring input of this case repeats. */
a
