/* Five short numbered statements, so a lost or reordered line would show. */
a1;
a2;
a3;
a4;
a5;
