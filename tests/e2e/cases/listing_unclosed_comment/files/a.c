{
/* comment }
still open }
