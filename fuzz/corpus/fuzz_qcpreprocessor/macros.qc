#define STR(x) #x
#define XSTR(x) STR(x)
#define CAT(a, b) a ## b
#define VA(f, ...) f(0, ## __VA_ARGS__)
#define SELF SELF + 1
#define f(a) a*g
#define g(a) f(a)
#if defined(FUZZ) && (TWICE(2) == 4 || !defined NOPE) && 'a' < 0x80 && (1 << 3) % 5 == 3
float CAT(x, 1) = TWICE(3);
string s = XSTR(CAT(a, b)) STR( "q" );
VA(print) VA(print, 1, 2) SELF f(2)(9)
#elif 1
bad
#else
#error never
#endif
#ifndef MISSING
__LINE__ __FILE__ __LINESTR__
#endif
#undef SELF
#append CAT more
#pragma once
#warning w
#message m
#define HALF(
#if 1 +
#endif
#endif
