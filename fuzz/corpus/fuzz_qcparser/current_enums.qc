// Enumerations of the current dialect: plain, flags, typed and scoped.

enum
{
	STATE_IDLE,
	STATE_HUNT,
	STATE_FLEE = 8,
	STATE_DEAD,
};

enumflags
{
	SPAWN_CROUCHED,		// 1
	SPAWN_DEAF,		// 2
	SPAWN_SILENT		// 4
};

enum class Weapon : int
{
	Axe,
	Shotgun = 2,
	Nailgun = Shotgun << 1
};

enum string
{
	SOUND_PAIN = "monster/pain.wav",
	SOUND_DEATH = "monster/death.wav"
};

typedef enum
{
	TEAM_NONE,
	TEAM_RED,
	TEAM_BLUE
} team_t;

.float aistate;
.team_t team;

string(float state) state_name =
{
	switch (state)
	{
	case STATE_IDLE:
		return "idle";
	case STATE_HUNT:
		return "hunting";
	case STATE_FLEE .. STATE_DEAD:
		return "leaving";
	default:
		return "unknown";
	}
};

float(entity e) is_quiet =
{
	return (e.spawnflags & (SPAWN_DEAF | SPAWN_SILENT)) != 0;
};
