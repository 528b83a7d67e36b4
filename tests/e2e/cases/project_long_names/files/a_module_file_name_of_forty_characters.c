/* One function calls three defined in one.c and then the empty helper that follows it here. */
the_two_hundred_character_function_name_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx()
{
   nineteen_characters();
   twenty_characters_ab();
   a_function_name_of_exactly_forty_chars_x();
   helper();
}

helper()
{
}
