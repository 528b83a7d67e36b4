/* Five characters in all, with one blank in the middle. */
ab cd
