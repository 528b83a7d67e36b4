{
q = '
s = "abc
}";
}
x;
