#define A(x) #x
A(1)
"unclosed
/* unclosed comment