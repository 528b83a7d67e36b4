/* Holds c, a word none of the four files beside it holds. */
c
