/* One short statement under an 11-character base name. */
k;
