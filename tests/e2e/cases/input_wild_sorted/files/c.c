/* Holds c, which no neighbouring input of this case repeats. */
c
