/* A single statement with no braces before the file ends. */
x;
