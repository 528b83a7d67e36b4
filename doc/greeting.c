/*
 * greeting.c - says hello in a few languages; the README's picture of a
 * highlighted listing page.  Grüße, ¡hola!, Καλημέρα, Привет.
 */
#include <stdio.h>
#include <string.h>

struct greeting {
    const char *language;
    const char *text;   /* UTF-8, printed as it is */
};

static const struct greeting greetings[] = {
    {"English", "Hello, world"},
    {"Deutsch", "Grüß Gott, Welt"},
    {"Español", "¡Hola, mundo!"},
    {"Ελληνικά", "Γειά σου, κόσμε"},
    {"Русский", "Привет, мир"},
};

/* The greeting of a language, or the first one when it is not known. */
static const char *greeting_for(const char *language)
{
    size_t i;

    for (i = 0; i < sizeof greetings / sizeof greetings[0]; i++)
        if (strcmp(greetings[i].language, language) == 0)
            return greetings[i].text;
    return greetings[0].text;
}

int main(int argc, char **argv)
{
    int i;

    if (argc < 2) {
        printf("%s\n", greeting_for("English"));
        return 0;
    }
    for (i = 1; i < argc; i++)
        printf("%s: %s\n", argv[i], greeting_for(argv[i]));
    return 0;
}
