zebSearchIndex([
["a.c","src/a.c.html","file"]
,["b.c","src/b.c.html","file"]
,["helper","src/a.c.html#L2","a.c"]
,["main","src/a.c.html#L7","a.c"]
,["twice","src/b.c.html#L1","b.c"]
]);
