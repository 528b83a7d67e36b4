/* Three lines of words; the last separates its words with two blanks. */
aaaa bbbb cccc dddd eeee ffff gggg
one two three four five six
xxxxxxxxxxxxxxxxxx  yyyy
