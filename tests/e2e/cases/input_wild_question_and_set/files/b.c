/* Holds x, a word none of the four files beside it holds. */
x
