/* Struct a closes with brace and semicolon together, struct b with a blank between. */
struct a {
int x;
};
struct b {
int y;
} ;
int z;
