/* One short statement under an 18-character base name. */
r;
