// Typedefs, structs, unions, arrays and pointers.

typedef float seconds_t;
typedef void(entity who) visitor_t;
typedef .float floatfield_t;

typedef struct
{
	vector origin;
	vector angles;
	float frame;
} pose_t;

struct waypoint_s
{
	vector pos;
	struct waypoint_s *next;
	float links[4];
};
typedef struct waypoint_s waypoint_t;

union number_u
{
	float f;
	int i;
};

int counter;
unsigned int mask = 0xff;
__variant anything;

float primes[] = {2, 3, 5, 7, 11};
vector corners[4] = {'0 0 0', '1 0 0', '1 1 0', '0 1 0'};
pose_t rest = {'0 0 0', '0 90 0', 0};
waypoint_t *first_waypoint;
float grid[3][3];

seconds_t respawn_delay = 5;
visitor_t on_visit;
floatfield_t tracked_field;

float(waypoint_t *list) count_waypoints =
{
	float n = 0;
	waypoint_t *at;
	for (at = list; at; at = at->next)
		n++;
	return n;
};

void(pose_t *p, vector by) pose_move =
{
	p->origin = p->origin + by;
	(*p).frame = (*p).frame + 1;
};

float(float *values, int count) total =
{
	float sum = 0;
	int i;
	for (i = 0; i < count; i++)
		sum += values[i];
	return sum;
};

void() types_test =
{
	local union number_u u;
	pose_t p;
	u.f = 1.5;
	counter = (int)u.f;
	p.origin = [1, 2, counter];
	pose_move(&p, '0 0 8');
	mask &= ~1;
	mask &~= 2;
	grid[1][2] = sizeof(pose_t);
	total(primes, 5);
};
