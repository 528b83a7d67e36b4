/* One bare word; the run sees a temporary copy of it. */
x
