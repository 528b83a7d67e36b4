/* One short statement under a four-character base name. */
m;
