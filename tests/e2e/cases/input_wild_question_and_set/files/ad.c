/* Holds d, a word none of the four files beside it holds. */
d
