// Functions of the current dialect: C-style definitions, prototypes,
// builtins by name, modifiers, default and optional arguments.

void(string s, ...) print = #0:print;
float(string s) stof = #0:stof;
string(float f, optional float decimals) ftos_precise = #0:ftos_precise;
void printf(string fmt, ...) = #0:printf;
float strlen(string s) = #114;
entity find_near(vector org, float radius, optional float flags = 0);

var float difficulty = 1;
const float MAX_HEALTH = 250;
const string GAME_NAME = "Talvik " "test" " mod";
nosave float last_save_time;
static float file_only;
noref float never_read;
shared float across_modules;
extern float defined_elsewhere;
var void() next_hook = SUB_Null;

void SUB_Null() { }

inline float clamp(float v, float lo, float hi)
{
	return v < lo ? lo : (v > hi ? hi : v);
}

float lerp(float a, float b, float frac = 0.5)
{
	return a + (b - a) * frac;
}

float sum_all(float count, ...)
{
	float total = 0;
	for (float i = 0; i < count; i++)
		total += i;
	return total;
}

__accumulate void init_all()
{
	print("first\n");
}

__accumulate void init_all()
{
	print("second\n");
}

__weak void on_frame() { }

void apply(void(entity e) fn, entity target)
{
	fn(target);
}

float(float) pick_curve(float kind)
{
	return kind ? sqrt : fabs;
}

void() main_entry =
{
	local float h = clamp(120, 0, MAX_HEALTH);
	h = lerp(h, 0);
	printf("%g\n", sum_all(3, 1, 2, 3));
	apply(remove, world);
	next_hook();
};
