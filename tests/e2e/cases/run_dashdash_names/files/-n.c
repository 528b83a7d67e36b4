/* One short statement in a file whose name starts with a dash. */
x;
