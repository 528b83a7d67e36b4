/* A call chain: the 40-character name calls the 20-character one, which calls the 19-character
   one. */
nineteen_characters()
{
}

twenty_characters_ab()
{
   nineteen_characters();
}

a_function_name_of_exactly_forty_chars_x()
{
   twenty_characters_ab();
}
