#pragma target FTE
#define MAX_ITEMS 32
#define CLAMP(v, lo, hi) ((v) < (lo) ? (lo) : (v) > (hi) ? (hi) : (v))
#ifdef CSQC
#include "csqc/defs.qc"
#endif
enumflags { FL_A, FL_B = 0x10, FL_C };
typedef struct { float x; int y; } pair_t;
class Item : CBaseEntity {
	int count;
	virtual void() Spawn = { count = 3i; };
	nonvirtual float(float a, optional float b, ...) Use;
};
int i = 0x1F, j = 017, k = 3i;
float f = 1.5, g = .5, h = 1e3, m = 1.5e-3f;
vector v = '1 2 3', w = [1, 2, 3];
string s = "esc \"q\" \\ \n \x41 \{130}";
void() test = {
	i += 2; i -= 1; i *= 3; i /= 2; i %= 5; i &= 7; i |= 8; i ^= 1; i <<= 2; i >>= 1; i &~= 4;
	++i; i++; --i; i--;
	f = a ? b : c; f = a ?: c;
	v = v >< w; f = f *^ 2; f = a <=> b; f = a ^^ b;
	Item::Spawn(); p->x = 1; switch (i) { case 1..5: break; default: }
	float arr[4]; arr[i & 3] = !f && f || ~i;
};
void(float x, ...) printall = #0:printall;
