class Box : entity {
	virtual void() touch = {
		remove(
void(string s, ...) print = #0:print;
struct s { float a;
enum { A, 5, B };
void() f = [$a, b { c(); };
}
float x
float y;
