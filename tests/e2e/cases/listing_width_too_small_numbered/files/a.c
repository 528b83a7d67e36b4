/* One character, so the text itself adds almost nothing to line width. */
x
