struct point { int x, y; };

int area(p, q)
struct point p, q;
{
	if (p.x > q.x) {
		swap(&p, &q);
	} else {
		if (p.y > q.y) { swap(&p, &q); }
	}
	return (q.x - p.x) * (q.y - p.y);
};

void swap(a, b)
{
}
}
int after_extra_brace(x)
{
	return area(x, x);
}
