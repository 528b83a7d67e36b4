/* Holds b, a word none of the four files beside it holds. */
b
