/* Holds y, a word none of the four files beside it holds. */
y
