/* A comment that
   goes on over lines ( with a paren ) and { a brace */
char *greeting = "hello, \"world\" ( not a call )";
int quote = '(';

int speak(char *s)  /* a comment after the header */
{
	puts("{ unbalanced in a string");
	if (s[0] == '}') bump(1); /* ( */
	return say(s) + say("\\");
}

int say(s)
{
	return strlen(s);
}
