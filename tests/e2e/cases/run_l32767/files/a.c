/* A one-character line, far shorter than any usual page width. */
x
