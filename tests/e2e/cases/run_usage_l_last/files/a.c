/* A one-word input with no definitions, present in the run's directory. */
x
