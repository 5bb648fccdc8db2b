$frame stand1 stand2 run1 run2
void() stand2;
void() stand1 = [$stand1, stand2] { ai_stand(); };
void() stand2 = [$stand2, stand1] { ai_stand(); };
.void() th_run;
.float(entity e) fieldof = { return health; };
void() break = #6;
entity(entity start, .string fld, string match) find = #18;
#define X 1
#ifdef X
float y = X;
#endif
