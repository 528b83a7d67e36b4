/* One line of one character, so the listing text stays short. */
x
